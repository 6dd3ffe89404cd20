// The fixed tables that tie buttons, log labels and codes together.
#include "motion_codes.h"

#include <QTest>

using namespace kt540;

// Registers ArmButton as a Qt metatype, so QTest columns can hold it and QFETCH can read it back.
Q_DECLARE_METATYPE(kt540::ArmButton)

class MotionCodes : public QObject {
    Q_OBJECT
private slots:
    void manualTable_data();
    void manualTable();
    void playbackLookup_data();
    void playbackLookup();
    void notInPlaybackTable_data();
    void notInPlaybackTable();
    void stopAllOrder();
    void stopCodesEndInTheDigitZero();
    void stopAllPlaceOfAStartCode_data();
    void stopAllPlaceOfAStartCode();
};

// Each row ties one button to its log label, the code sent when it is pressed and the code sent
// when it is let go. The row's tag is also the name buttonName must give. A stop code is its start
// code with the last character 'C' turned into the digit zero.
void MotionCodes::manualTable_data()
{
    QTest::addColumn<ArmButton>("button");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("stop");
    QTest::newRow("Gripper_close") << ArmButton::Gripper_close << "指を閉じる" << "RCFCC" << "RCFC0";
    QTest::newRow("Gripper_open") << ArmButton::Gripper_open << "指を開く" << "RCFOC" << "RCFO0";
    QTest::newRow("Elbow_up") << ArmButton::Elbow_up << "肘を上げる" << "RCAUC" << "RCAU0";
    QTest::newRow("Elbow_down") << ArmButton::Elbow_down << "肘を下げる" << "RCADC" << "RCAD0";
    QTest::newRow("Base_right") << ArmButton::Base_right << "土台を右回転" << "RCRRC" << "RCRR0";
    QTest::newRow("Base_left") << ArmButton::Base_left << "土台を左回転" << "RCRLC" << "RCRL0";
    QTest::newRow("Shoulder_up") << ArmButton::Shoulder_up << "肩を上げる" << "RCSUC" << "RCSU0";
    QTest::newRow("Shoulder_down") << ArmButton::Shoulder_down << "肩を下げる" << "RCSDC" << "RCSD0";
    QTest::newRow("Wrist_right") << ArmButton::Wrist_right << "手首を右回転" << "RCNRC" << "RCNR0";
    QTest::newRow("Wrist_left") << ArmButton::Wrist_left << "手首を左回転" << "RCNLC" << "RCNL0";
}

void MotionCodes::manualTable()
{
    QFETCH(ArmButton, button);
    QFETCH(QString, label);
    QFETCH(QString, start);
    QFETCH(QString, stop);
    // manualMotion answers with an optional, so a button with no entry fails at the next check
    // instead of being dereferenced.
    const auto motion = manualMotion(button);
    QVERIFY(motion.has_value());
    // The label is compared after UTF-8 decoding, so the table keeps UTF-8 bytes, while the codes
    // are plain Latin-1.
    QCOMPARE(QString::fromUtf8(motion->label), label);
    QCOMPARE(QLatin1String(motion->startCode), start);
    QCOMPARE(QLatin1String(motion->stopCode), stop);
    // The data tag doubles as the expected name, so a row tag must be spelled exactly as
    // buttonName spells it, for example "Gripper_close".
    QCOMPARE(buttonName(button), QString::fromLatin1(QTest::currentDataTag()));
}

// A recorded start code is looked back up for replay: its label, the button to light while it
// runs, and whether the step is a pause instead of a motion.
void MotionCodes::playbackLookup_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("label");
    QTest::addColumn<ArmButton>("highlight");
    QTest::addColumn<bool>("isWait");
    QTest::newRow("RCFCC") << "RCFCC" << "指を閉じる" << ArmButton::Gripper_close << false;
    QTest::newRow("RCFOC") << "RCFOC" << "指を開く" << ArmButton::Gripper_open << false;
    // Elbow and shoulder cross over: a step taught with Elbow_up replays as a shoulder motion.
    QTest::newRow("RCSUC") << "RCSUC" << "肘を上げる" << ArmButton::Elbow_up << false;
    QTest::newRow("RCSDC") << "RCSDC" << "肘を下げる" << ArmButton::Elbow_down << false;
    // This is the other half of the crossing: RCAUC, which the manual table gives Elbow_up, comes
    // back with a shoulder label and lights Shoulder_up.
    QTest::newRow("RCAUC") << "RCAUC" << "肩を上げる" << ArmButton::Shoulder_up << false;
    QTest::newRow("RCADC") << "RCADC" << "肩を下げる" << ArmButton::Shoulder_down << false;
    QTest::newRow("RCRRC") << "RCRRC" << "土台を右回転" << ArmButton::Base_right << false;
    QTest::newRow("RCRLC") << "RCRLC" << "土台を左回転" << ArmButton::Base_left << false;
    QTest::newRow("RCNRC") << "RCNRC" << "手首を右回転" << ArmButton::Wrist_right << false;
    QTest::newRow("RCNLC") << "RCNLC" << "手首を左回転" << ArmButton::Wrist_left << false;
    // This is the only row whose kind is Wait; its case must match exactly, as the WAITT row below
    // shows.
    QTest::newRow("waitT") << "waitT" << "一時停止" << ArmButton::cmdWait << true;
}

void MotionCodes::playbackLookup()
{
    QFETCH(QString, code);
    QFETCH(QString, label);
    QFETCH(ArmButton, highlight);
    QFETCH(bool, isWait);
    // The kt540:: qualifier is needed because this class's own playbackLookup slot would otherwise
    // hide the free function of the same name.
    const auto entry = kt540::playbackLookup(code);
    QVERIFY(entry.has_value());
    QCOMPARE(QString::fromUtf8(entry->label), label);
    QCOMPARE(entry->highlight, highlight);
    QCOMPARE(entry->kind == StepKind::Wait, isWait);
}

// The lookup is an exact match: a change of case, a trailing blank, a stop code, an empty text or
// a look-alike character each miss.
void MotionCodes::notInPlaybackTable_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("lower case") << "rcfcc";
    QTest::newRow("stop code") << "RCFC0";
    // This is Gripper_open's start code with its fourth character, the letter O, written as the
    // digit zero.
    QTest::newRow("digit zero for letter O") << "RCF0C";
    QTest::newRow("empty") << "";
    QTest::newRow("trailing blank") << "RCFCC ";
    QTest::newRow("wait marker in capitals") << "WAITT";
}

void MotionCodes::notInPlaybackTable()
{
    QFETCH(QString, code);
    QVERIFY(!kt540::playbackLookup(code).has_value());
}

// Each entry pairs a stop code with the button whose state is reset. The third and fourth entries
// pair RCSU0 and RCSD0 with the elbow buttons, and the seventh and eighth pair RCAU0 and RCAD0
// with the shoulder buttons. This is the same crossing as the playback table, and the opposite of
// the manual table's pairing.
void MotionCodes::stopAllOrder()
{
    const QStringList expected{"RCFC0", "RCFO0", "RCSU0", "RCSD0", "RCRR0",
                               "RCRL0", "RCAU0", "RCAD0", "RCNR0", "RCNL0"};
    const QList<ArmButton> buttons{ArmButton::Gripper_close, ArmButton::Gripper_open, ArmButton::Elbow_up,
                                   ArmButton::Elbow_down,    ArmButton::Base_right,   ArmButton::Base_left,
                                   ArmButton::Shoulder_up,   ArmButton::Shoulder_down, ArmButton::Wrist_right,
                                   ArmButton::Wrist_left};
    QStringList codes;
    QList<ArmButton> reset;
    for (const StopEntry &entry : stopAllSequence()) {
        codes.append(QLatin1String(entry.stopCode));
        reset.append(entry.button);
    }
    QCOMPARE(codes, expected);
    QCOMPARE(reset, buttons);
}

void MotionCodes::stopCodesEndInTheDigitZero()
{
    // The byte that goes on the line: 0x30, never the letter O (0x4F), in both tables.
    for (const StopEntry &entry : stopAllSequence()) {
        QCOMPARE(qstrlen(entry.stopCode), 5u);
        QCOMPARE(entry.stopCode[4], '\x30');
    }
    // This walks every ArmButton value below cmdWait, so it relies on the motion buttons being
    // numbered from zero up to cmdWait. Each of them must have a manual entry.
    for (int i = 0; i < static_cast<int>(ArmButton::cmdWait); ++i) {
        const auto motion = manualMotion(static_cast<ArmButton>(i));
        QVERIFY(motion.has_value());
        QCOMPARE(qstrlen(motion->stopCode), 5u);
        QCOMPARE(motion->stopCode[4], '\x30');
        // Start codes end in the letter 'C', the character their stop codes replace.
        QCOMPARE(motion->startCode[4], 'C');
    }
}

// stopAllPlace gives the 1-based position, in stopAllSequence, of the stop code that belongs to a
// start code.
void MotionCodes::stopAllPlaceOfAStartCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("place"); // 0: none
    QTest::newRow("first") << "RCFCC" << 1;
    // RCSUC's stop code RCSU0 comes third, after RCFC0 and RCFO0.
    QTest::newRow("elbow codes come third") << "RCSUC" << 3;
    QTest::newRow("taught with Elbow_up: seventh") << "RCAUC" << 7;
    QTest::newRow("last") << "RCNLC" << 10;
    QTest::newRow("a stop code") << "RCFC0" << 0;
    QTest::newRow("the wait marker") << "waitT" << 0;
    QTest::newRow("lower case") << "rcfcc" << 0;
    // The first five characters match RCFCC, but the sixth makes the whole code unknown.
    QTest::newRow("too long") << "RCFCCC" << 0;
}

void MotionCodes::stopAllPlaceOfAStartCode()
{
    QFETCH(QString, code);
    QFETCH(int, place);
    // value_or(0) folds "no place" onto the 0 the column uses for it.
    QCOMPARE(kt540::stopAllPlace(code).value_or(0), place);

    // The precise replay's stop-all: the code's own stop code first, the others keep their order.
    QStringList plain, ownFirst;
    for (const StopEntry &entry : stopAllSequence())
        plain.append(QLatin1String(entry.stopCode));
    for (const StopEntry &entry : kt540::stopAllSequenceFirst(code))
        ownFirst.append(QLatin1String(entry.stopCode));
    // For example, RCAUC has place 7, so index 6 (RCAU0) moves to the front, giving RCAU0, RCFC0,
    // RCFO0, RCSU0 and so on. For place 0, stopAllSequenceFirst must give the plain order
    // unchanged.
    if (place > 0)
        plain.move(place - 1, 0);
    QCOMPARE(ownFirst, plain);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication; no widgets are needed.
QTEST_GUILESS_MAIN(MotionCodes)
#include "tst_motion_codes.moc"
