// The language menu: 日本語 or English, each named in itself, kept in the settings file for the
// next start. The windows are built once in their language, so the choice waits for that start.
#include "form1.h"

#include "language.h"
#include "port_choice.h"
#include "texts.h"

#include <QAction>
#include <QDir>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace kt540 {

void Form1::createLanguageMenu()
{
    languageMenu_ = menuBar()->addMenu(text::t(text::LanguageMenu));
    languageMenu_->setObjectName(QStringLiteral("language"));
    QAction *note = languageMenu_->addAction(text::t(text::LanguageAtNextStart));
    note->setObjectName(QStringLiteral("mnuLanguageNote"));
    note->setEnabled(false);
    languageMenu_->addSeparator();
    auto *group = new QActionGroup(languageMenu_);
    const Language chosen = services_.portMemory ? rememberedLanguage(services_.portMemory->settingsPath())
                                                 : languageInUse();
    for (const Language language : {Language::Japanese, Language::English}) {
        QAction *item = languageMenu_->addAction(languageNameInItself(language));
        item->setObjectName(QStringLiteral("mnuLanguage_%1").arg(languageCode(language)));
        item->setCheckable(true);
        item->setChecked(language == chosen);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, language] { chooseLanguage(language); });
    }
}

void Form1::chooseLanguage(Language language)
{
    if (!services_.portMemory)
        return;
    if (!rememberLanguage(services_.portMemory->settingsPath(), language)) {
        addLogLine(text::t(text::SettingsNotWrittenLog).arg(QDir::toNativeSeparators(services_.portMemory->settingsPath())));
        return;
    }
    addLogLine(text::t(text::LanguageChosenLog).arg(languageNameInItself(language)));
}

} // namespace kt540
