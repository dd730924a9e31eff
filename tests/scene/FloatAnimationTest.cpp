// The property animation contract, driven by hand on the clock: values at given times, easing,
// loops, start, stop, pause and duration changes, and handlers that change the clock's list.
#include "scene/FloatAnimation.h"
#include "tests/fixtures/NamedRows.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testrows::PrintTo; // parameter rows print as their names

constexpr double ValueTolerance = 1e-4; // the property is single precision
constexpr double NoCheck = std::numeric_limits<double>::quiet_NaN();

// What a row does to the animation, one step at a time.
enum class TOp { Enable, Disable, Advance, Pause, Resume, SetDuration, SetStopValue };

struct TStep {
    TOp Op;
    double Argument = 0;
    double Value = NoCheck;    // the property afterwards
    const char* Events = "";   // handlers run by this step: P = OnProcess, F = OnFinish
};

struct TSettings {
    double Initial = 0; // the property before the run
    double Start = 0;
    double Stop = 10;
    double Duration = 1;
    bool Loop = false;
    bool AutoReverse = false;
    bool FromCurrent = false;
    TInterpolationType Interpolation = TInterpolationType::Linear;
    TAnimationType Type = TAnimationType::In;
};

struct TAnimationCase {
    const char* Name;
    TSettings Settings;
    std::vector<TStep> Steps;
    bool RunningAtEnd;
};

class SceneFloatAnimation : public ::testing::TestWithParam<TAnimationCase> {};

TEST_P(SceneFloatAnimation, FollowsTheContract)
{
    const TAnimationCase& row = GetParam();
    TScene scene;
    TDummy object(scene);
    object.Position.SetX(float(row.Settings.Initial));
    TFloatAnimation animation(object, "Position.X");
    animation.StartValue = row.Settings.Start;
    animation.StopValue = row.Settings.Stop;
    animation.SetDuration(row.Settings.Duration);
    animation.Loop = row.Settings.Loop;
    animation.AutoReverse = row.Settings.AutoReverse;
    animation.StartFromCurrent = row.Settings.FromCurrent;
    animation.Interpolation = row.Settings.Interpolation;
    animation.AnimationType = row.Settings.Type;
    std::string events;
    animation.OnProcess = [&] { events += 'P'; };
    animation.OnFinish = [&] { events += 'F'; };

    auto& clock = TAnimationClock::Instance();
    int stepNumber = 0;
    for (const TStep& step : row.Steps) {
        SCOPED_TRACE(testing::Message() << "step " << ++stepNumber);
        events.clear();
        switch (step.Op) {
        case TOp::Enable:
            animation.SetEnabled(true);
            break;
        case TOp::Disable:
            animation.SetEnabled(false);
            break;
        case TOp::Advance:
            clock.Advance(step.Argument);
            break;
        case TOp::Pause:
            animation.SetPause(true);
            break;
        case TOp::Resume:
            animation.SetPause(false);
            break;
        case TOp::SetDuration:
            animation.SetDuration(step.Argument);
            break;
        case TOp::SetStopValue:
            animation.StopValue = step.Argument;
            break;
        }
        if (!std::isnan(step.Value)) {
            EXPECT_NEAR(object.Position.X(), step.Value, ValueTolerance);
        }
        EXPECT_EQ(events, step.Events);
    }
    EXPECT_EQ(animation.Running(), row.RunningAtEnd);
}

using enum TOp;
using TInterpolationType::Linear;
using TInterpolationType::Quadratic;

TSettings Settings(auto change)
{
    TSettings settings;
    change(settings);
    return settings;
}

const TAnimationCase AnimationCases[] = {
    {"LinearValuesAtGivenTimesThenFinish",
     Settings([](TSettings& s) { s.Start = 10, s.Stop = 30, s.Duration = 2; }),
     {{Enable, 0, 0, ""}, {Advance, 0.5, 15, "P"}, {Advance, 0.5, 20, "P"}, {Advance, 1.5, 30, "PF"},
      {Advance, 1, 30, ""}},
     false},
    {"StartFromCurrentReplacesTheStartValue",
     Settings([](TSettings& s) { s.Initial = 50, s.Start = 0, s.Stop = 100, s.FromCurrent = true; }),
     {{Enable, 0, 50, ""}, {Advance, 0.5, 75, "P"}},
     true},
    {"WithoutStartFromCurrentTheStartValueApplies",
     Settings([](TSettings& s) { s.Initial = 50, s.Start = 0, s.Stop = 100; }),
     {{Enable, 0, 50, ""}, {Advance, 0.25, 25, "P"}},
     true},
    {"LinearIgnoresTheEasingType",
     Settings([](TSettings& s) { s.Stop = 100, s.Type = TAnimationType::InOut; }),
     {{Enable}, {Advance, 0.25, 25, "P"}, {Advance, 0.5, 75, "P"}},
     true},
    {"QuadraticInOutEasesBothEnds",
     Settings([](TSettings& s) { s.Stop = 100, s.Interpolation = Quadratic, s.Type = TAnimationType::InOut; }),
     {{Enable}, {Advance, 0.25, 12.5, "P"}, {Advance, 0.25, 50, "P"}, {Advance, 0.25, 87.5, "P"}},
     true},
    {"QuadraticIn",
     Settings([](TSettings& s) { s.Stop = 100, s.Interpolation = Quadratic, s.Type = TAnimationType::In; }),
     {{Enable}, {Advance, 0.5, 25, "P"}},
     true},
    {"QuadraticOut",
     Settings([](TSettings& s) { s.Stop = 100, s.Interpolation = Quadratic, s.Type = TAnimationType::Out; }),
     {{Enable}, {Advance, 0.5, 75, "P"}},
     true},
    // Forward, then backward, each pass Duration long, without end.
    {"LoopWithAutoReverseTurnsAtBothEnds",
     Settings([](TSettings& s) { s.Loop = true, s.AutoReverse = true; }),
     {{Enable}, {Advance, 0.5, 5, "P"}, {Advance, 0.5, 10, "P"}, {Advance, 0.5, 5, "P"}, {Advance, 0.5, 0, "P"},
      {Advance, 0.25, 2.5, "P"}, {Advance, 3.0, 7.5, "P"}},
     true},
    // The X rock: quadratic in-out from the pivot's angle towards 180 and back.
    {"RockSwingsFromItsStartAngleTo180AndBack",
     Settings([](TSettings& s) {
         s.Initial = 270, s.Start = 270, s.Stop = 180, s.Duration = 15, s.Loop = true, s.AutoReverse = true,
         s.FromCurrent = true, s.Interpolation = Quadratic, s.Type = TAnimationType::InOut;
     }),
     {{Enable}, {Advance, 7.5, 225, "P"}, {Advance, 7.5, 180, "P"}, {Advance, 3.75, 191.25, "P"},
      {Advance, 11.25, 270, "P"}},
     true},
    // The Y spin: from the present angle to 360, each new pass from that same angle.
    {"LoopWithoutReverseRestartsFromTheStartValue",
     Settings([](TSettings& s) {
         s.Initial = 90, s.Stop = 360, s.Duration = 4, s.Loop = true, s.FromCurrent = true;
     }),
     {{Enable}, {Advance, 2, 225, "P"}, {Advance, 2, 90, "P"}, {Advance, 1, 157.5, "P"}},
     true},
    {"DisableSetsTheStopValueThenProcessThenFinish",
     Settings([](TSettings& s) { s.Loop = true; }),
     {{Enable}, {Advance, 0.3, 3, "P"}, {Disable, 0, 10, "PF"}, {Advance, 0.3, 10, ""}},
     false},
    {"DisableWhilePausedStillStops",
     Settings([](TSettings& s) { s.Loop = true; }),
     {{Enable}, {Advance, 0.3, 3, "P"}, {Pause}, {Disable, 0, 10, "PF"}},
     false},
    {"DisableWhenStoppedDoesNothing",
     Settings([](TSettings& s) { s.Initial = 4; }),
     {{Disable, 0, 4, ""}, {Advance, 1, 4, ""}},
     false},
    {"PauseFreezesAndResumeContinues",
     Settings([](TSettings&) {}),
     {{Enable}, {Advance, 0.25, 2.5, "P"}, {Pause}, {Advance, 10, 2.5, ""}, {Resume}, {Advance, 0.25, 5, "P"}},
     true},
    // Elapsed 1 s on a pass cut to 0.8 s: that pass ended, and the next one is 0.2 s in.
    {"DurationChangeKeepsTheElapsedTime",
     Settings([](TSettings& s) { s.Loop = true; }),
     {{Enable}, {Advance, 0.5, 5, "P"}, {SetDuration, 2}, {Advance, 0, 2.5, "P"}, {Advance, 0.5, 5, "P"},
      {SetDuration, 0.8}, {Advance, 0, 2.5, "P"}, {Advance, 0.2, 5, "P"}},
     true},
    // A second Enable on a running animation neither restarts it nor takes a new start value;
    // new start and stop values apply to the running pass at once.
    {"EnableWhileRunningDoesNothing",
     Settings([](TSettings& s) { s.Loop = true, s.AutoReverse = true, s.FromCurrent = true; }),
     {{Enable}, {Advance, 0.5, 5, "P"}, {SetStopValue, 20}, {Enable, 0, 5, ""}, {Advance, 0.25, 15, "P"}},
     true},
    {"AutoReverseWithoutLoopEndsAtTheStart",
     Settings([](TSettings& s) { s.AutoReverse = true; }),
     {{Enable}, {Advance, 0.5, 5, "P"}, {Advance, 1, 5, "P"}, {Advance, 1, 0, "PF"}},
     false},
    {"ZeroDurationJumpsToTheEnd",
     Settings([](TSettings& s) { s.Duration = 0; }),
     {{Enable}, {Advance, 0.016, 10, "PF"}},
     false},
};

INSTANTIATE_TEST_SUITE_P(Table, SceneFloatAnimation, ::testing::ValuesIn(AnimationCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A scene with one object and an animation factory; every animation is gone when the test ends,
// so the shared clock is empty for the next one.
class SceneAnimationHandlers : public ::testing::Test {
protected:
    std::unique_ptr<TFloatAnimation> Make(TObject3D& parent, const char* property)
    {
        auto animation = std::make_unique<TFloatAnimation>(parent, property);
        animation->StopValue = 10;
        animation->SetDuration(1);
        animation->Loop = true;
        return animation;
    }

    TScene Scene;
    std::unique_ptr<TDummy> Object = std::make_unique<TDummy>(Scene);
    std::unique_ptr<TDummy> Other = std::make_unique<TDummy>(Scene);
};

TEST_F(SceneAnimationHandlers, AProcessHandlerMayStopItsOwnAnimation)
{
    auto animation = Make(*Object, "Position.X");
    std::string events;
    animation->OnProcess = [&] {
        events += 'P';
        animation->SetEnabled(false);
    };
    animation->OnFinish = [&] { events += 'F'; };
    animation->SetEnabled(true);
    TAnimationClock::Instance().Advance(0.5);
    // The step's own process, then the stop's process and finish, once each.
    EXPECT_EQ(events, "PPF");
    EXPECT_FALSE(animation->Running());
    EXPECT_FLOAT_EQ(Object->Position.X(), 10);
    EXPECT_FALSE(TAnimationClock::Instance().HasRunning());
}

TEST_F(SceneAnimationHandlers, AHandlerMayDestroyAnotherAnimationOrItsObject)
{
    auto first = Make(*Object, "Position.X");
    auto second = Make(*Other, "Position.Y");
    auto third = Make(*Object, "Position.Z");
    first->OnProcess = [&] {
        second.reset();
        Other.reset(); // the object of no running animation now
    };
    third->OnProcess = [&] { Object.reset(); };
    first->SetEnabled(true);
    second->SetEnabled(true);
    third->SetEnabled(true);
    TAnimationClock::Instance().Advance(0.5);
    // Destroying the object stopped both of its animations without running their handlers.
    EXPECT_FALSE(first->Running());
    EXPECT_FALSE(third->Running());
    EXPECT_FALSE(TAnimationClock::Instance().HasRunning());
    first->SetEnabled(true); // its object is gone: it may run, but touches nothing
    TAnimationClock::Instance().Advance(0.5);
    first->SetEnabled(false);
}

TEST_F(SceneAnimationHandlers, AFinishHandlerMayRestartTheAnimation)
{
    auto animation = Make(*Object, "Position.X");
    animation->Loop = false;
    int finishes = 0;
    animation->OnFinish = [&] {
        if (++finishes == 1)
            animation->SetEnabled(true);
    };
    animation->SetEnabled(true);
    TAnimationClock::Instance().Advance(2);
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(animation->Running());
    TAnimationClock::Instance().Advance(0.5);
    EXPECT_FLOAT_EQ(Object->Position.X(), 5);
}

TEST_F(SceneAnimationHandlers, HasRunningFollowsStartPauseAndStop)
{
    auto& clock = TAnimationClock::Instance();
    std::vector<bool> reported;
    clock.OnRunningChanged = [&] { reported.push_back(clock.HasRunning()); };
    auto spin = Make(*Object, "RotationAngle.Y");
    auto sweep = Make(*Other, "Position.Z");
    spin->SetEnabled(true);
    sweep->SetEnabled(true);
    spin->SetPause(true);
    sweep->SetPause(true);   // nothing moves: the timer may rest
    sweep->SetPause(false);
    sweep->SetEnabled(false);
    spin->SetEnabled(false); // stopped while paused: it was not counted as moving
    spin->SetPause(false);
    clock.OnRunningChanged = nullptr;
    EXPECT_EQ(reported, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(clock.HasRunning());
}

TEST_F(SceneAnimationHandlers, AnUnknownPropertyIsRefused)
{
    EXPECT_THROW(TFloatAnimation(*Object, "Opacity"), std::invalid_argument);
}

TEST_F(SceneAnimationHandlers, DestroyingARunningAnimationRunsNoHandler)
{
    auto animation = Make(*Object, "Position.X");
    int calls = 0;
    animation->OnProcess = [&] { ++calls; };
    animation->OnFinish = [&] { ++calls; };
    animation->SetEnabled(true);
    animation.reset();
    TAnimationClock::Instance().Advance(0.5);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(TAnimationClock::Instance().HasRunning());
}

// The timer steps the clock from the event loop while something moves, and rests otherwise.
TEST_F(SceneAnimationHandlers, TheTimerAdvancesRunningAnimationsFromTheEventLoop)
{
    int argc = 1;
    char name[] = "scene-tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    TAnimationTimer timer;
    auto animation = Make(*Object, "Position.X");
    animation->SetDuration(1000);
    int steps = 0;
    animation->OnProcess = [&] { ++steps; };
    animation->SetEnabled(true);
    QElapsedTimer deadline;
    deadline.start();
    while (steps < 3 && deadline.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GE(steps, 3);
    EXPECT_GT(Object->Position.X(), 0);
    animation->SetEnabled(false);
}

} // namespace
