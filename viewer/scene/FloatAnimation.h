// Property animations: a TFloatAnimation moves one float property of its parent object between
// two values over a duration, stepped by the one TAnimationClock. The clock never reads the time
// itself: the application's TAnimationTimer advances it from the event loop, and tests advance it
// by hand.
#pragma once

#include "scene/Object3D.h"

#include <QObject>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class TFloatAnimation;

class TAnimationClock {
public:
    static TAnimationClock& Instance();

    // Moves every running, unpaused animation on by this many seconds, in the order they started.
    // A handler may stop, start or destroy animations and objects while this runs: an animation
    // stopped or destroyed on the way is not stepped again, one started on the way waits for the
    // next call. Negative or not-a-number steps are ignored.
    void Advance(double seconds);
    // Whether some animation runs and is not paused: whether Advance has anything to do.
    bool HasRunning() const { return UnpausedCount != 0; }
    // Runs when HasRunning() or Held() changes, so a timer ticks only while something moves.
    std::function<void()> OnRunningChanged;
    // While held, the application's timer leaves the clock alone and whoever holds it advances it
    // (a movie, by a frame's time per frame, however long the frame took to draw). Holds nest.
    void Hold();
    void Release();
    bool Held() const { return HoldCount > 0; }

private:
    friend class TFloatAnimation;
    friend class TObject3D;
    void Add(TFloatAnimation& animation);
    void Remove(TFloatAnimation& animation);
    void PauseChanged(bool paused);
    void CountUnpaused(int delta);
    // Stops, without handlers, every animation of an object that is being destroyed.
    void ForgetObject(const TObject3D& object);
    std::vector<TFloatAnimation*> Running; // enabled ones, paused or not, in the order they started
    std::vector<TFloatAnimation*> Animations; // every live one, running or not
    std::size_t UnpausedCount = 0;
    int HoldCount = 0;
};

enum class TAnimationType : std::uint8_t { In, Out, InOut };
enum class TInterpolationType : std::uint8_t { Linear, Quadratic };

// The contract the viewer relies on:
// - SetEnabled(true) on a stopped animation starts it; with StartFromCurrent the start value is
//   first replaced by the property's present value. Setting Enabled to the value it has does
//   nothing.
// - SetEnabled(false) on a running animation stops it before returning: the property takes
//   StopValue, OnProcess runs once more, then OnFinish.
// - SetPause(true) freezes a running animation at its present value; SetPause(false) continues.
// - StartValue, StopValue and Duration may change at any time; a new Duration applies at once,
//   and the elapsed time of a running animation does not change.
// - OnProcess runs after every change of the value, on the thread that advances the clock.
// - With Loop, a pass that ends starts the next (backwards first when AutoReverse); without
//   Loop, the property takes its end value, OnProcess runs, the animation stops and OnFinish runs.
//   (Without Loop but with AutoReverse the run is one pass forwards and one backwards, ending at
//   StartValue.)
// The value of a pass at time t is StartValue + (StopValue - StartValue) * f(t / Duration), read
// backwards on a reverse pass; f is t for Linear whatever the AnimationType, and for Quadratic
// t^2 (In), 1 - (1 - t)^2 (Out), or 2t^2 below one half and 1 - 2(1 - t)^2 above (InOut). A
// Duration of 0 or less jumps straight to the end of the pass. A handler may stop, restart or
// destroy other animations; it must not destroy its own animation.
class TFloatAnimation {
public:
    // Throws std::invalid_argument when the parent has no float property of that name
    // (TObject3D::FindFloatProperty). The parent must outlive the animation; if it goes first,
    // the animation stops silently and never touches it again.
    TFloatAnimation(TObject3D& parent, std::string propertyName);
    TFloatAnimation(const TFloatAnimation&) = delete;
    TFloatAnimation& operator=(const TFloatAnimation&) = delete;
    ~TFloatAnimation(); // stops without running any handler

    TObject3D& Parent() const { return ParentObject; }
    const std::string& PropertyName() const { return Property; }

    double StartValue = 0;
    double StopValue = 0;
    bool Loop = false;
    bool AutoReverse = false;
    bool StartFromCurrent = false;
    TAnimationType AnimationType = TAnimationType::In;
    TInterpolationType Interpolation = TInterpolationType::Linear;
    std::string Trigger; // kept for completeness; nothing fires it

    double Duration() const { return DurationSeconds; }
    void SetDuration(double seconds); // seconds of one pass; negative counts as 0

    bool Enabled() const { return IsEnabled; }
    void SetEnabled(bool enabled);
    bool Pause() const { return IsPaused; }
    void SetPause(bool pause);
    bool Running() const { return IsEnabled; }
    double ElapsedTime() const { return Elapsed; } // seconds into the present pass

    std::function<void()> OnProcess;
    std::function<void()> OnFinish;

private:
    friend class TAnimationClock;
    void Step(double seconds);
    void ApplyValue();
    double PassValue() const; // the value at the present point of the present pass
    void Stop(); // leaves the clock; runs no handler
    // Runs a handler; false when the animation was destroyed or restarted meanwhile, so the caller
    // must not go on with the run it was in.
    bool RunHandler(const std::function<void()>& handler, std::uint64_t run);

    TObject3D& ParentObject;
    std::string Property;
    const TObject3D::FloatProperty* Accessor = nullptr;
    double DurationSeconds = 0.2;
    double Elapsed = 0;
    bool Backwards = false;
    bool IsEnabled = false;
    bool IsPaused = false;
    std::uint64_t RunCount = 0; // grows at each start and stop
    bool* DestroyedFlag = nullptr; // set by the destructor while a handler runs
};

// Drives TAnimationClock::Instance() from the Qt event loop at about 60 steps a second, and only
// while an animation runs.
class TAnimationTimer : public QObject {
    Q_OBJECT
public:
    explicit TAnimationTimer(QObject* parent = nullptr);
    ~TAnimationTimer() override;

private:
    void Tick();
    void UpdateRunning();
    QTimer Timer;
    QElapsedTimer Clock;
};
