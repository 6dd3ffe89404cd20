/*
 * Installs the locale's kt540_board_sim translation from the :/i18n resources only when it loads;
 * the application, as parent, owns the translator either way.
 */
#include "translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace kt540::boardsim {

void installTranslation(QCoreApplication &application)
{
    auto *translator = new QTranslator(&application);
    if (translator->load(QLocale(), QStringLiteral("kt540_board_sim"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(translator);
}

} // namespace kt540::boardsim
