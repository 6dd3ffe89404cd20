#include "form2.h"

#include "about_texts.h"
#include "assets.h"
#include "looks.h"
#include "placement.h"
#include "texts.h"

#include <QLabel>
#include <QShowEvent>
#include <QTimer>

namespace kt540 {

namespace {

// In twips, as designed: a 634 × 403 pixel window with the banner 8 pixels from the left
// and 136 from the top.
constexpr int kClientWidth = 9510;
constexpr int kClientHeight = 6045;
constexpr int kPictureLeft = 120;
constexpr int kPictureTop = 2040;

} // namespace

Form2::Form2(int showMs, QWidget *parent)
    // A splash-screen window has no title bar, no border and no task-bar button, and Qt does
    // not count it as a window that keeps the program running.
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      showMs_(showMs)
{
    ensureAssetsLoaded();
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(text::t(text::SplashTitle));
    setFixedSize(looks::pixels(kClientWidth), looks::pixels(kClientHeight));
    looks::setBackColour(this, looks::systemColour(looks::SystemColour::CaptionText));

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    QPalette palette = Picture1->palette();
    palette.setColor(QPalette::WindowText, looks::systemColour(looks::SystemColour::WindowText));
    Picture1->setPalette(palette);
    looks::setBackColour(Picture1, looks::systemColour(looks::SystemColour::Window));
    Picture1->setPixmap(QPixmap(QStringLiteral(":/assets/logo.bmp")));
    // The picture box takes the size of its picture and has no border.
    Picture1->setGeometry(QRect(QPoint(looks::pixels(kPictureLeft), looks::pixels(kPictureTop)),
                                Picture1->pixmap().size()));

    // Enabled from creation but without an interval: no tick until the load sets one.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single-shot, so the timer is already stopped when its one tick is delivered.
    Timer1->setSingleShot(true);
    // A coarse timer may tick up to 5 % early; the splash stands for its full time.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &Form2::timer1Ticked);

    centreOnScreen(this);
}

void Form2::showEvent(QShowEvent *event)
{
    if (!loaded_ && !event->spontaneous()) {
        loaded_ = true;
        Form_Load();
    }
    QWidget::showEvent(event);
}

void Form2::Form_Load()
{
    Timer1->start(showMs_);
}

} // namespace kt540
