#include "language.h"

#include "port_choice.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

namespace kt540 {

namespace {

constexpr char kLanguageKey[] = "language";

Language inUse = Language::Japanese;
bool installed = false;

// Loads one translation file into the application; a file that is not there leaves the source texts.
void install(const QString &name, const QString &folder)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(name, folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

std::optional<Language> languageFromCode(const QString &code)
{
    if (code == QLatin1String("ja"))
        return Language::Japanese;
    if (code == QLatin1String("en"))
        return Language::English;
    return std::nullopt;
}

QString languageCode(Language language)
{
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("ja");
}

QString languageNameInItself(Language language)
{
    return language == Language::English ? QStringLiteral("English") : QStringLiteral("日本語");
}

Language rememberedLanguage(const QString &settingsPath)
{
    // The port's memory sets an oversized file aside and says so; here it is only not read.
    const QFileInfo file(settingsPath);
    if (!file.isFile() || file.size() > PortMemory::kMaxSettingsBytes)
        return Language::Japanese;
    const QSettings settings(settingsPath, QSettings::IniFormat);
    return languageFromCode(settings.value(QLatin1String(kLanguageKey)).toString()).value_or(Language::Japanese);
}

bool rememberLanguage(const QString &settingsPath, Language language)
{
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.setValue(QLatin1String(kLanguageKey), languageCode(language));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void useLanguage(Language language)
{
    if (installed)
        return;
    installed = true;
    inUse = language;
    if (language == Language::English) {
        // The toolkit's own texts are English in its source.
        install(QStringLiteral("kt540_arm_ctrl_en"), QStringLiteral(":/i18n"));
    } else {
        // The program's source texts are Japanese; the toolkit's come from qt6-translations-l10n.
        install(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
}

Language languageInUse()
{
    return inUse;
}

} // namespace kt540
