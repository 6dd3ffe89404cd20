# The Debian package: `cpack -G DEB` in the build folder makes kt540-arm-ctrl_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kt540-arm-ctrl)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KT540 ARM CTRL developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "jog, teach and replay a five-joint robot arm")
# Debian keeps the lines of a long description under 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A desktop program for a five-joint hobby robot arm whose motors are switched\n"
    "by an I/O board on a serial port. Hold a joint's button to move it, record the\n"
    "moves as steps, play them back once or repeatedly, and keep step programs in\n"
    "text files. The windows are in Japanese.\n"
    "Also contains kt540-board-sim, a simulated board on a pseudo-terminal for\n"
    "trying the program without the arm.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KT540_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps turns the linked libraries (Qt Core, Gui, Widgets, SerialPort, the C++ runtime)
# into versioned package names. Debian 12 ships the X11 (xcb) and offscreen platform plugins inside
# libqt6gui6 itself, so no plugin package is named here. What is loaded by name rather than
# linked must be listed: the Japanese face the windows substitute for their designed font, and
# Qt's Japanese translations of its own texts (message box buttons, file dialogs).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
