// Input state: one-frame edges for keys and the pointer, events that would undo each other within a frame
// spread over consecutive frames, touches with their phases, the pointer following the first finger, and
// scripts replayed on the engine's clock.
#include "engine/input/Input.h"

#include "engine/core/Errors.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::test {
namespace {

// Tests feed events or play a script, run frames, and then read the static Input state. Nothing
// fed is visible until a frame has run, and an edge has to be read before the next frame clears
// it.
class InputTest : public EngineTest {
protected:
    // Runs `frames` frames (1/60 s each) and writes down, per frame, the edges of the watched keys and
    // of the pointer, as "frame:edge".
    std::vector<std::string> RecordEdges(int frames, std::initializer_list<KeyCode> keys) {
        std::vector<std::string> edges;
        // Frames count from 1, which fits the rule that a script line at 0 seconds lands on frame
        // 1.
        for (int frame = 1; frame <= frames; ++frame) {
            // The state is read after every single frame, since an edge lasts for one frame and
            // running several at once would miss it. Within a frame the keys come in the order
            // given, down before up, and the pointer comes last.
            RunFrame();
            const std::string at = std::to_string(frame) + ":";
            for (KeyCode key : keys) {
                if (Input::GetKeyDown(key)) {
                    edges.push_back(at + std::string(KeyName(key)) + " down");
                }
                if (Input::GetKeyUp(key)) {
                    edges.push_back(at + std::string(KeyName(key)) + " up");
                }
            }
            if (Input::PointerPressed()) {
                edges.push_back(at + "pressed");
            }
            if (Input::PointerReleased()) {
                edges.push_back(at + "released");
            }
        }
        return edges;
    }

    // Gives id, phase, position and the movement since the last frame, such as "0 Moved (120, 140)
    // d(20, 40)".
    static std::string Describe(const Touch& t) {
        // Indexed by the enum's value, so the order has to follow TouchPhase.
        static const char* phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
        return std::to_string(t.FingerId()) + " " + phases[static_cast<int>(t.Phase())] + " " +
               t.Position().ToString(0) + " d" + t.DeltaPosition().ToString(0);
    }
    static std::vector<std::string> DescribeTouches() {
        std::vector<std::string> out;
        for (const Touch& t : Input::Touches()) {
            out.push_back(Describe(t));
        }
        return out;
    }
};

TEST_F(InputTest, KeyEdgesLastExactlyOneFrame) {
    // Only queued here; the next frame applies it.
    Input::Feed(KeyEvent{KeyCode::Space, true});
    EXPECT_FALSE(Input::GetKey(KeyCode::Space)) << "not before the next frame";
    RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::AnyKeyDown());
    // A second frame without events ends the edge while the key itself stays held.
    RunFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    Input::Feed(KeyEvent{KeyCode::Space, true}); // a repeat is no news
    RunFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    // The release has an edge of its own, again for one frame.
    Input::Feed(KeyEvent{KeyCode::Space, false});
    RunFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    RunFrame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::AnyKey());
}

TEST_F(InputTest, EventsThatUndoEachOtherInOneFrameReachConsecutiveFrames) {
    // Fed between two frames: a quick key press, a click, and another key, which need not wait.
    Input::Feed(KeyEvent{KeyCode::A, true});
    // Applied in the same frame, this would cancel the press before anyone could see it, so it
    // waits for frame 2. The pointer's release below waits in the same way.
    Input::Feed(KeyEvent{KeyCode::A, false});
    Input::Feed(PointerEvent{PointerAction::Down, Vector2(10.0f, 20.0f)});
    Input::Feed(PointerEvent{PointerAction::Up, Vector2(10.0f, 20.0f)});
    // Fed last but delivered in frame 1: events that wait hold back only what conflicts with them,
    // not the whole queue.
    Input::Feed(KeyEvent{KeyCode::B, true});
    EXPECT_EQ(RecordEdges(4, {KeyCode::A, KeyCode::B}),
              (std::vector<std::string>{"1:A down", "1:B down", "1:pressed", "2:A up", "2:released"}));
    // No release was fed for this key, so it is still held after the four frames.
    EXPECT_TRUE(Input::GetKey(KeyCode::B));
}

TEST_F(InputTest, ScriptedKeysAndTapsFallOnTheirFrames) {
    // 60 frames a second: a line at t seconds lands on frame 1 + 60·t.
    Input::Play(InputScript::Parse("0.0 key Escape down\n"
                                   "+0.1 key Escape up     # frame 7\n"
                                   "0.2 tap 540 900\n"
                                   "0.3 key A press\n"
                                   "0.5 key F5 down\n"
                                   "0.5 key F5 up\n"));
    // At 0.2 seconds the tap presses on frame 1 + 12 = 13 and releases on 14. A press of a key, or
    // a down and an up at the same time, also takes two frames, as with F5 on 31 and 32.
    EXPECT_EQ(RecordEdges(40, {KeyCode::Escape, KeyCode::A, KeyCode::F5}),
              (std::vector<std::string>{"1:Escape down", "7:Escape up", "13:pressed", "14:released",
                                        "19:A down", "20:A up", "31:F5 down", "32:F5 up"}));
    // With the last event delivered, the script counts as finished.
    EXPECT_FALSE(Input::ScriptPlaying());
    // The pointer stays where it was last seen after the release.
    EXPECT_TRUE(Input::PointerPosition() == Vector2(540.0f, 900.0f));
}

TEST_F(InputTest, PointerPositionDeltaAndButtons) {
    // Steps of 0.05 seconds are three frames, so the five lines land on frames 1, 4, 7, 10 and 13.
    // The RunFrames calls below add up to these numbers.
    Input::Play(InputScript::Parse("0 down 100 200\n"
                                   "+0.05 move 130 260\n"
                                   "+0.05 up\n"
                                   "+0.05 down 50 50 right\n"
                                   "+0.05 up right\n"));
    RunFrame();
    EXPECT_TRUE(Input::PointerPressed());
    EXPECT_TRUE(Input::PointerPosition() == Vector2(100.0f, 200.0f));
    RunFrames(3);
    EXPECT_TRUE(Input::PointerHeld());
    // The movement against the frame before: (130, 260) minus (100, 200).
    EXPECT_TRUE(Input::PointerDelta() == Vector2(30.0f, 60.0f)) << Input::PointerDelta().ToString(1);
    RunFrame();
    EXPECT_TRUE(Input::PointerDelta() == Vector2()) << "no move this frame";
    RunFrames(2);
    EXPECT_TRUE(Input::PointerReleased());
    EXPECT_TRUE(Input::PointerPosition() == Vector2(130.0f, 260.0f)) << "an up without a position stays put";
    RunFrames(3);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::PointerHeld()) << "the right button is not the pointer's";
    RunFrames(3);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    // A button that was never pressed reads as up; the query does not throw.
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, SwipeMovesThePointerEveryFrame) {
    // The 0.1 seconds are six frames, and 600 units over six frames make 100 a frame. The pointer
    // is pressed at 100 on frame 1 and released at 700 on frame 7.
    Input::Play(InputScript::Parse("0 swipe 100 500 700 500 0.1"));
    std::vector<float> xs;
    std::vector<std::string> edges;
    for (int frame = 1; frame <= 8; ++frame) {
        RunFrame();
        xs.push_back(Input::PointerPosition().x);
        if (Input::PointerPressed()) {
            edges.push_back(std::to_string(frame) + ":pressed");
        }
        if (Input::PointerReleased()) {
            edges.push_back(std::to_string(frame) + ":released");
        }
    }
    // Frame 8 repeats 700 because the swipe is over and the pointer rests at its end.
    const std::vector<float> expected{100, 200, 300, 400, 500, 600, 700, 700};
    ASSERT_EQ(xs.size(), expected.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        // The positions are interpolated in floating point, so they are compared with a small
        // tolerance.
        EXPECT_NEAR(xs[i], expected[i], 0.01f) << "frame " << i + 1;
    }
    EXPECT_EQ(edges, (std::vector<std::string>{"1:pressed", "7:released"}));
}

TEST_F(InputTest, SeveralFingersTouchAndLift) {
    // Three fingers are spread 80 apart around x 540, at 460, 540 and 620. No duration is given,
    // so they begin and end in consecutive frames.
    Input::Play(InputScript::Parse("0 touch 3 fingers 540 900"));
    RunFrame();
    EXPECT_EQ(DescribeTouches(),
              (std::vector<std::string>{"0 Began (460, 900) d(0, 0)", "1 Began (540, 900) d(0, 0)",
                                        "2 Began (620, 900) d(0, 0)"}));
    EXPECT_TRUE(Input::PointerPressed()) << "the first finger is the pointer";
    EXPECT_TRUE(Input::PointerPosition() == Vector2(460.0f, 900.0f));
    RunFrame();
    // Ended touches are still listed for the frame in which they lift, so that code can react to
    // them.
    EXPECT_EQ(Input::TouchCount(), 3);
    for (const Touch& t : Input::Touches()) {
        EXPECT_EQ(t.Phase(), TouchPhase::Ended) << t.FingerId();
    }
    EXPECT_TRUE(Input::PointerReleased());
    RunFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
    // With no touches left even index 0 is out of range, which throws instead of giving an empty
    // touch.
    EXPECT_THROW(Input::GetTouch(0), ArgumentOutOfRangeException);
}

TEST_F(InputTest, TouchPhasesAndTheFirstFingerAsPointer) {
    Input::Play(InputScript::Parse("0 touch 0 began 100 100\n"
                                   "+0.05 touch 1 began 300 300\n"    // frame 4
                                   "+0.05 touch 0 moved 120 140\n"    // frame 7
                                   "+0.05 touch 0 ended\n"            // frame 10
                                   "+0.05 touch 1 ended 310 300\n")); // frame 13
    // Frame 4 is where the second finger lands. The first has not moved since frame 1, so it is
    // stationary.
    RunFrames(4);
    EXPECT_EQ(DescribeTouches(),
              (std::vector<std::string>{"0 Stationary (100, 100) d(0, 0)", "1 Began (300, 300) d(0, 0)"}));
    EXPECT_TRUE(Input::PointerPosition() == Vector2(100.0f, 100.0f))
        << "a second finger does not take the pointer";
    // On to frame 7. Only the first finger moves, and its delta is measured from (100, 100).
    RunFrames(3);
    EXPECT_EQ(DescribeTouches(),
              (std::vector<std::string>{"0 Moved (120, 140) d(20, 40)", "1 Stationary (300, 300) d(0, 0)"}));
    EXPECT_TRUE(Input::PointerPosition() == Vector2(120.0f, 140.0f));
    RunFrames(3);
    // The ended touch came without a position and still holds index 0 in this frame.
    EXPECT_EQ(Input::GetTouch(0).Phase(), TouchPhase::Ended);
    EXPECT_TRUE(Input::PointerReleased());
    RunFrame();
    // The first finger has left the list, so the second one moves up to index 0 but keeps its
    // finger id 1.
    EXPECT_EQ(DescribeTouches(), (std::vector<std::string>{"1 Stationary (300, 300) d(0, 0)"}));
    EXPECT_FALSE(Input::PointerHeld()) << "the pointer stays up until all fingers have lifted";
    RunFrames(2);
    // An end with a position moves the finger in the same frame, here by 10.
    EXPECT_EQ(DescribeTouches(), (std::vector<std::string>{"1 Ended (310, 300) d(10, 0)"}));
    RunFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverything) {
    Input::Feed(KeyEvent{KeyCode::LeftShift, true});
    Input::Feed(PointerEvent{PointerAction::Down, Vector2(1.0f, 1.0f)});
    Input::Feed(TouchEvent{4, TouchPhase::Began, Vector2(5.0f, 5.0f)});
    RunFrame();
    // The effects show in the next frame as ordinary edges, so code that waits for a key up or a
    // release still sees it.
    Input::ReleaseAll();
    RunFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
    EXPECT_TRUE(Input::PointerReleased());
    // The argument is an index into the list, not the finger id: finger 4 is the only touch and is
    // found at 0. Its phase is Canceled, which tells it apart from a finger that lifted.
    EXPECT_EQ(Input::GetTouch(0).Phase(), TouchPhase::Canceled);
    RunFrame();
    EXPECT_FALSE(Input::AnyKey());
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, ScriptsStopAndReplaceEachOther) {
    Input::Play(InputScript::Parse("1.0 key Q down"));
    RunFrame();
    EXPECT_TRUE(Input::ScriptPlaying());
    // Replaces the running script, whose key is still due, and times count from this call: the
    // line at 0 arrives in the next frame.
    Input::Play(InputScript::Parse("0 key W down"));
    RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    Input::Play(InputScript::Parse("0.5 key E down"));
    Input::StopScript();
    // One second passes the due times of both dropped keys, so a script that was still running
    // would show here.
    Advance(1.0);
    EXPECT_FALSE(Input::GetKey(KeyCode::Q));
    EXPECT_FALSE(Input::GetKey(KeyCode::E));
}

// A plain TEST without the fixture, so no engine host is running. Reading gives the resting state,
// while feeding throws because nothing could receive the event.
TEST(InputWithoutHostTest, ReadsAsNothingPressedAndRefusesEvents) {
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_THROW(Input::Feed(KeyEvent{KeyCode::A, true}), InvalidOperationException);
}

} // namespace
} // namespace engine::test
