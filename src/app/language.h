#pragma once

#include <QString>
#include <optional>

namespace kt540 {

// The language of the windows, the boxes, the log and the player. Japanese unless the operator
// chose English, in the language menu (remembered) or with --lang for one run; the system's
// locale does not switch it.
enum class Language { Japanese, English };

// "ja" or "en", as --lang takes them and the settings file keeps them.
std::optional<Language> languageFromCode(const QString &code);
QString languageCode(Language language);
// The language's name in itself, as the menu lists it.
QString languageNameInItself(Language language);

// The choice kept in the settings file; Japanese when there is none, or the file is not one to read.
Language rememberedLanguage(const QString &settingsPath);
// Keeps the choice for the next start; false when the settings file could not be written.
bool rememberLanguage(const QString &settingsPath, Language language);

// Loads the program's texts and the toolkit's own (a box's buttons, the file dialogs) in the
// language into the running application, once, before the first window; later calls change nothing.
void useLanguage(Language language);
// The language useLanguage() set; Japanese before it.
Language languageInUse();

} // namespace kt540
