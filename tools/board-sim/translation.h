#pragma once

class QCoreApplication;

namespace kt540::boardsim {

// The simulator's own texts in the language of the system's locale where it has them (Japanese),
// in English otherwise. The translations are built into the executable.
void installTranslation(QCoreApplication &application);

} // namespace kt540::boardsim
