#include "frm_about.h"

#include "about_texts.h"
#include "assets.h"
#include "looks.h"
#include "placement.h"
#include "texts.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace kt540 {

namespace {

// Where every control stands, in twips inside the client area, as the box was designed.
// Of these only cmdOK takes the focus (first place in the focus order); the labels and the
// icon hold places in it but never take it, so there is no order to set.
struct AboutPlace {
    const char *name;
    int left, top, width, height;
};

constexpr int kClientWidth = 5715;
constexpr int kClientHeight = 2520;

constexpr AboutPlace kPicIcon{"picIcon", 360, 240, 540, 540};
constexpr AboutPlace kCmdOk{"cmdOK", 4080, 240, 1380, 345};
constexpr AboutPlace kLblTitle{"lblTitle", 1080, 360, 2730, 180};
constexpr AboutPlace kLblDescription{"lblDescription", 1080, 840, 3645, 360};
constexpr AboutPlace kLabel3{"Label3", 1080, 1320, 1440, 180};
constexpr AboutPlace kLabel1{"Label1", 1080, 1560, 2580, 180};
constexpr AboutPlace kLabel2{"Label2", 360, 2040, 5190, 360};

// The rule between the notices and the disclaimer: a grey line over a white one two pixels
// wide, which together look etched into the box.
struct RulePlace {
    int index;
    int left, right, y; // twips
    int widthPixels;
    QRgb colour;
};
constexpr RulePlace kRuleWhite{0, 120, 5550, 1920, 2, 0xFFFFFF};
constexpr RulePlace kRuleGrey{1, 120, 5565, 1920, 1, 0x808080};

constexpr QRgb kBlack = 0x000000;

void place(QWidget *widget, const AboutPlace &design)
{
    widget->setObjectName(QLatin1String(design.name));
    widget->setGeometry(looks::twipsRect(design.left, design.top, design.width, design.height));
}

void setTextColour(QWidget *widget, QRgb colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(colour));
    widget->setPalette(palette);
}

QFrame *makeRule(const RulePlace &design, QWidget *parent)
{
    auto *line = new QFrame(parent);
    // Both lines are the one control array Line1; the index tells them apart.
    line->setObjectName(QStringLiteral("Line1"));
    line->setProperty("index", design.index);
    const int left = looks::pixels(design.left);
    line->setGeometry(left, looks::pixels(design.y), looks::pixels(design.right) - left + 1, design.widthPixels);
    looks::setBackColour(line, QColor::fromRgb(design.colour));
    return line;
}

} // namespace

frmAbout::frmAbout()
    // No parent: the box has no owner window and can outlive the main window. An ordinary
    // top-level window, not a dialog or tool window, which window managers keep above the
    // program's other windows; the hints ask for a title bar with only its close button
    // (openbox still offers minimizing an ordinary window).
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    ensureAssetsLoaded();
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);

    setModal(false);
    setWindowTitle(text::t(text::AboutTitle));
    // The box was laid out in the 9 pt face the program uses everywhere; in a wider default
    // font the disclaimer would not fit its designed width.
    setFont(looks::programFont(9));
    setFixedSize(looks::pixels(kClientWidth), looks::pixels(kClientHeight));
    createControls();
    cmdOK->setFocus();
    // Placed before the native window exists, so the place is taken as that of the frame.
    centreOnScreen(this);
    keepOffTaskBar(this);
}

void frmAbout::createControls()
{
    const QColor back = palette().color(QPalette::Window);
    auto label = [&](const AboutPlace &design, const char *utf8) {
        auto *l = new QLabel(text::t(utf8), this);
        place(l, design);
        looks::setBackColour(l, back);
        // Labels size themselves to their text, from their designed top-left corner.
        l->adjustSize();
        return l;
    };

    picIcon = new QLabel(this);
    place(picIcon, kPicIcon);
    picIcon->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picIcon->setLineWidth(2);
    picIcon->setPixmap(QPixmap(QStringLiteral(":/assets/about-icon.bmp")));
    // The picture box takes the size of its picture, inside its sunken border.
    const int border = picIcon->frameWidth();
    picIcon->resize(picIcon->pixmap().size() + QSize(2 * border, 2 * border));

    cmdOK = new QPushButton(text::t(text::AboutOk), this);
    place(cmdOK, kCmdOk);
    // Default and cancel button: Enter clicks it, and Esc closes the box (QDialog's reject).
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    lblTitle = label(kLblTitle, text::AboutProgramTitle);
    setTextColour(lblTitle, kBlack);
    lblDescription = label(kLblDescription, text::AboutDescription);
    lblDescription->setFont(looks::programFont(9, false, true));
    setTextColour(lblDescription, kBlack);
    lblDescription->adjustSize();
    Label3 = label(kLabel3, text::AboutTelephone);
    Label1 = label(kLabel1, text::AboutWebAddress);

    makeRule(kRuleWhite, this);
    // The grey line lies on top of the white one.
    makeRule(kRuleGrey, this)->raise();

    Label2 = label(kLabel2, text::AboutDisclaimer);
}

void frmAbout::cmdOK_Click()
{
    close();
}

} // namespace kt540
