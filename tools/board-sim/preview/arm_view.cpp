#include "arm_view.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace kt540::boardsim {

namespace {

// The picture's own colours, and one more for a joint held by its end stop.
const QColor kGround(0xff, 0xff, 0xff);
const QColor kBody(0x80, 0x80, 0x80);
const QColor kOutline(0x00, 0x00, 0x00);
const QColor kStalled(0xd0, 0x20, 0x20);

// The side view keeps the arm picture's geometry (436 x 212 units, base at the lower right, the
// floor at 212) and adds room all round for everywhere the arm reaches within its end stops.
const QRectF kSideArea(-20, -300, 560, 600);
constexpr double kFloor = 212;
const QRectF kTopArea(560, 140, 160, 160);
const QRectF kCanvas = kSideArea.united(kTopArea);
const QPointF kShoulderAxle(360, 86);
constexpr double kUpperArmLength = 139.2;
// In the start pose the fingers stand this far open; the drawing turns each finger by the
// difference, a little less than the angle itself so that closed fingers just meet.
constexpr double kDrawnFingerScale = 0.7;

enum Joint : std::size_t { Gripper, Elbow, Base, Shoulder, Wrist };

QPen outlinePen()
{
    QPen pen(kOutline, 2);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

ArmView::ArmView(const ArmSettings &settings, QWidget *parent) : QWidget(parent), settings_(settings)
{
    for (std::size_t i = 0; i < pose_.size(); ++i)
        pose_[i] = settings_[i].start;
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize((kCanvas.size() * 0.45).toSize());
}

QSize ArmView::sizeHint() const
{
    return (kCanvas.size() * 0.7).toSize();
}

void ArmView::setPose(const Pose &pose, const std::array<bool, 5> &stalled)
{
    if (pose == pose_ && stalled == stalled_)
        return;
    pose_ = pose;
    stalled_ = stalled;
    update();
}

void ArmView::paintEvent(QPaintEvent *)
{
    ++framesPainted_;
    QPainter painter(this);
    painter.fillRect(rect(), kGround);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = std::min(width() / kCanvas.width(), height() / kCanvas.height());
    painter.translate((width() - kCanvas.width() * scale) / 2, (height() - kCanvas.height() * scale) / 2);
    painter.scale(scale, scale);
    painter.translate(-kCanvas.topLeft());
    painter.setPen(QPen(kBody, 1, Qt::DashLine));
    painter.drawLine(QPointF(kSideArea.left(), kFloor), QPointF(kSideArea.right(), kFloor));
    paintSideView(painter);
    paintTopView(painter, kTopArea);
}

void ArmView::paintSideView(QPainter &painter) const
{
    painter.setPen(outlinePen());
    painter.setBrush(kBody);
    paintPedestal(painter);

    const double shoulder = pose_[Shoulder];
    const QPointF elbowAxle = kShoulderAxle
        + QPointF(-qCos(qDegreesToRadians(shoulder)), -qSin(qDegreesToRadians(shoulder))) * kUpperArmLength;

    // Upper arm, from the elbow axle to the shoulder axle.
    painter.save();
    painter.translate(elbowAxle);
    painter.rotate(shoulder);
    painter.drawRect(QRectF(0, -17, kUpperArmLength, 34));
    painter.drawLine(QPointF(40, -9), QPointF(104, -9));
    painter.drawLine(QPointF(40, 9), QPointF(104, 9));
    painter.restore();

    // The shoulder housing covers the upper arm's end, as in the picture.
    QPainterPath housing;
    housing.moveTo(326, 122);
    housing.lineTo(326, 86);
    housing.arcTo(QRectF(326, 52, 68, 68), 180, -180);
    housing.lineTo(394, 122);
    housing.closeSubpath();
    painter.drawPath(housing);
    paintAxle(painter, kShoulderAxle, 12, stalled_[Shoulder]);

    // Everything left of the elbow turns with the forearm, drawn in the picture's units around
    // the elbow axle.
    painter.save();
    painter.translate(elbowAxle);
    painter.rotate(shoulder + pose_[Elbow]);
    painter.translate(-225, -52);
    paintForearm(painter);
    painter.restore();
}

void ArmView::paintPedestal(QPainter &painter) const
{
    painter.drawRect(QRectF(290, 200, 146, 12));
    painter.drawRect(QRectF(298, 170, 136, 31));
    painter.drawRect(QRectF(364, 160, 56, 11));
    painter.drawRect(QRectF(368, 112, 26, 49));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(stalled_[Base] ? kStalled : kOutline);
    for (const double x : {308.0, 344.0, 386.0, 424.0})
        painter.drawEllipse(QPointF(x, 186), 3, 3);
    painter.drawEllipse(QPointF(381, 138), 3, 3);
    painter.restore();
}

void ArmView::paintForearm(QPainter &painter) const
{
    painter.drawRoundedRect(QRectF(150, 62, 40, 16), 3, 3);
    painter.drawRect(QRectF(134, 36, 72, 32));
    painter.drawEllipse(QPointF(225, 52), 28, 28);
    paintAxle(painter, QPointF(225, 52), 10, stalled_[Elbow]);

    // Wrist disc with its neck; its roll shows as a bolt going round the disc's edge.
    painter.drawRect(QRectF(78, 40, 14, 24));
    painter.drawRoundedRect(QRectF(90, 26, 46, 52), 8, 8);
    painter.drawLine(QPointF(104, 27), QPointF(104, 77));
    painter.drawLine(QPointF(122, 27), QPointF(122, 77));
    const double roll = qDegreesToRadians(pose_[Wrist]);
    const bool facing = qCos(roll) >= 0;
    painter.save();
    painter.setBrush(stalled_[Wrist] ? kStalled : (facing ? kOutline : kGround));
    painter.setPen(QPen(stalled_[Wrist] ? kStalled : kOutline, 1.5));
    painter.drawEllipse(QPointF(113, 52 - 20 * qSin(roll)), 4, 4);
    painter.restore();

    paintGripper(painter);
    painter.drawRect(QRectF(50, 28, 30, 48));
    paintAxle(painter, QPointF(64, 52), 6, stalled_[Gripper]);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kOutline);
    painter.drawEllipse(QPointF(146, 52), 3, 3);
    painter.drawEllipse(QPointF(194, 52), 3, 3);
    painter.restore();
}

void ArmView::paintGripper(QPainter &painter) const
{
    const double turn = (pose_[Gripper] - settings_[Gripper].start) * kDrawnFingerScale;
    QPainterPath upper;
    upper.addPolygon(QPolygonF({{52, 28}, {18, 28}, {2, 36}, {2, 44}, {10, 44}, {20, 38}, {52, 38}}));
    upper.closeSubpath();
    // The lower finger is the upper one mirrored about the gripper's axis at y = 52.
    const QPainterPath lower = QTransform(1, 0, 0, -1, 0, 104).map(upper);
    // Each finger turns about its root in the palm; opening swings the tips apart.
    for (const auto &[finger, root, sign] : {std::tuple{upper, QPointF(52, 33), 1.0},
                                             std::tuple{lower, QPointF(52, 71), -1.0}}) {
        painter.save();
        painter.translate(root);
        painter.rotate(sign * turn);
        painter.translate(-root);
        painter.drawPath(finger);
        painter.restore();
    }
}

void ArmView::paintTopView(QPainter &painter, const QRectF &area) const
{
    painter.save();
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
    painter.drawText(area.adjusted(6, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop, tr("top view"));
    const QPointF centre = area.center() + QPointF(0, 8);
    // The reach seen from above: upper arm and forearm laid flat by their elevation.
    const double shoulder = qDegreesToRadians(pose_[Shoulder]);
    const double forearm = qDegreesToRadians(pose_[Shoulder] + pose_[Elbow]);
    const double reach = 0.28 * (kUpperArmLength * qCos(shoulder) + 223 * qCos(forearm));
    painter.setPen(outlinePen());
    painter.setBrush(kBody);
    painter.drawEllipse(centre, 24, 24);
    painter.translate(centre);
    // Forward is to the left, as in the side view; a turn to the right is clockwise from above.
    painter.rotate(pose_[Base]);
    painter.drawRoundedRect(QRectF(-reach, -9, reach + 12, 18), 6, 6);
    painter.drawRect(QRectF(-reach - 10, -7, 12, 14));
    painter.restore();
    painter.save();
    painter.setPen(outlinePen());
    paintAxle(painter, centre, 8, stalled_[Base]);
    painter.restore();
}

void ArmView::paintAxle(QPainter &painter, QPointF centre, double radius, bool stalled) const
{
    painter.save();
    painter.setBrush(stalled ? kStalled : kGround);
    painter.setPen(outlinePen());
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

} // namespace kt540::boardsim
