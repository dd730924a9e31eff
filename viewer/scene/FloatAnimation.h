// Property animations: a TFloatAnimation moves one float property of its parent object between
// two values over a duration, stepped by the one TAnimationClock. The clock never reads the time
// itself: the application's TAnimationTimer advances it from the event loop, and tests advance it
// by hand.
#pragma once

#include "Object3D.h"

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
    void Advance(double seconds);
    bool HasRunning() const { return !Running.empty(); }
    // Runs when HasRunning() changes, so a timer ticks only while something runs.
    std::function<void()> OnRunningChanged;

private:
    friend class TFloatAnimation;
    void Add(TFloatAnimation& animation);
    void Remove(TFloatAnimation& animation);
    std::vector<TFloatAnimation*> Running;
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
class TFloatAnimation {
public:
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
    void SetDuration(double seconds);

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

    TObject3D& ParentObject;
    std::string Property;
    const TObject3D::FloatProperty* Accessor = nullptr;
    double DurationSeconds = 0.2;
    double Elapsed = 0;
    bool Backwards = false;
    bool IsEnabled = false;
    bool IsPaused = false;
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
