// Jogging and recording as the window sees them: the ten jog buttons, the pause button and the
// two record buttons pass the operator's presses to the engine.
#include "form1.h"

#include "jog_button.h"
#include "prompts.h"
#include "texts.h"

namespace kt540 {

void Form1::jogPressed(ArmButton button)
{
    HandlerScope running(*this);
    engine_.pressJog(button);
}

void Form1::jogReleased(ArmButton button)
{
    HandlerScope running(*this);
    engine_.releaseJog(button, armButtons_[static_cast<size_t>(button)]->inputSpanMs());
}

void Form1::cmdWait_MouseDown()
{
    engine_.pressPause();
}

void Form1::cmdWait_MouseUp()
{
    engine_.releasePause(armButtons_[static_cast<size_t>(ArmButton::cmdWait)]->inputSpanMs());
}

void Form1::cmdSave_Start_Click()
{
    HandlerScope running(*this);
    // Refused before the question: a held run expects the arm where it left it.
    if (engine_.refuseRecordingWhileHeld())
        return;
    // The new recording takes the program's place: rows no save wrote are not dropped unasked.
    if (!mayReplaceProgram(text::UnsavedLostByRecording, text::RecordingNotStarted))
        return;
    engine_.startRecording();
}

void Form1::cmdSave_End_Click()
{
    HandlerScope running(*this);
    if (mayEmpty(services_.autoRunPath)) {
        const FileResult saved = SaveAutoRunFile();
        if (!saved.ok) {
            stopBeforeAsking();
            services_.prompts->critical(text::t(text::FileErrorTitle), saved.error);
        }
    }
    addLogLine(text::t(text::RecordingEnded));
    engine_.setRecordMode(RecordMode::Manual);
}

} // namespace kt540
