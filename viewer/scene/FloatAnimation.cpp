// Property animations and the clock that steps them. The clock never reads the time itself;
// TAnimationTimer feeds it from the Qt event loop, tests call Advance by hand.
#include "scene/FloatAnimation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

// ---- TAnimationClock ----

TAnimationClock& TAnimationClock::Instance()
{
    // Never destroyed, so objects and animations that outlive main() can still leave it.
    static auto* clock = new TAnimationClock;
    return *clock;
}

void TAnimationClock::Advance(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return;
    // Handlers may stop, start or destroy animations while we walk, so walk a copy and step only
    // those still running the same run they were in when the walk began.
    std::vector<std::pair<TFloatAnimation*, std::uint64_t>> snapshot;
    snapshot.reserve(Running.size());
    for (TFloatAnimation* animation : Running)
        snapshot.emplace_back(animation, animation->RunCount);
    for (const auto& [animation, run] : snapshot) {
        if (std::find(Running.begin(), Running.end(), animation) == Running.end())
            continue;
        if (animation->RunCount != run || animation->IsPaused)
            continue;
        animation->Step(seconds);
    }
}

void TAnimationClock::Add(TFloatAnimation& animation)
{
    Running.push_back(&animation);
    if (!animation.IsPaused)
        CountUnpaused(+1);
}

void TAnimationClock::Remove(TFloatAnimation& animation)
{
    const auto place = std::find(Running.begin(), Running.end(), &animation);
    if (place == Running.end())
        return;
    Running.erase(place);
    if (!animation.IsPaused)
        CountUnpaused(-1);
}

void TAnimationClock::PauseChanged(bool paused)
{
    CountUnpaused(paused ? -1 : +1);
}

void TAnimationClock::CountUnpaused(int delta)
{
    const bool before = UnpausedCount != 0;
    UnpausedCount = std::size_t(std::ptrdiff_t(UnpausedCount) + delta);
    if (before != (UnpausedCount != 0) && OnRunningChanged)
        OnRunningChanged();
}

void TAnimationClock::Hold()
{
    if (HoldCount++ == 0 && OnRunningChanged)
        OnRunningChanged();
}

void TAnimationClock::Release()
{
    Q_ASSERT_X(HoldCount > 0, "TAnimationClock::Release", "not held");
    if (HoldCount > 0 && --HoldCount == 0 && OnRunningChanged)
        OnRunningChanged();
}

void TAnimationClock::ForgetObject(const TObject3D& object)
{
    // Every live animation is listed, running or not, so one that is started later cannot reach
    // the freed object either. There are a handful of animations and thousands of objects.
    for (TFloatAnimation* animation : Animations) {
        if (&animation->ParentObject != &object)
            continue;
        if (animation->IsEnabled)
            animation->Stop();
        animation->Accessor = nullptr;
    }
}

// ---- TFloatAnimation ----

namespace {

double Ease(double t, TInterpolationType interpolation, TAnimationType type)
{
    if (interpolation == TInterpolationType::Linear)
        return t;
    switch (type) {
    case TAnimationType::In:
        return t * t;
    case TAnimationType::Out:
        return 1 - (1 - t) * (1 - t);
    case TAnimationType::InOut:
        return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

// Clears the animation's destroyed-flag slot when a handler returns or throws, unless the
// handler destroyed the animation, in which case it only passes the news outwards.
class THandlerGuard {
public:
    THandlerGuard(bool*& slot) : Slot(slot), Outer(slot) { Slot = &Destroyed; }
    THandlerGuard(const THandlerGuard&) = delete;
    THandlerGuard& operator=(const THandlerGuard&) = delete;
    ~THandlerGuard()
    {
        if (Destroyed) {
            if (Outer)
                *Outer = true;
        } else {
            Slot = Outer;
        }
    }
    bool Destroyed = false;

private:
    bool*& Slot;
    bool* Outer;
};

} // namespace

TFloatAnimation::TFloatAnimation(TObject3D& parent, std::string propertyName)
    : ParentObject(parent), Property(std::move(propertyName)),
      Accessor(TObject3D::FindFloatProperty(Property))
{
    if (!Accessor)
        throw std::invalid_argument("TFloatAnimation: no float property named \"" + Property + "\"");
    TAnimationClock::Instance().Animations.push_back(this);
}

TFloatAnimation::~TFloatAnimation()
{
    if (DestroyedFlag)
        *DestroyedFlag = true;
    auto& clock = TAnimationClock::Instance();
    if (IsEnabled)
        clock.Remove(*this);
    const auto place = std::find(clock.Animations.begin(), clock.Animations.end(), this);
    if (place != clock.Animations.end())
        clock.Animations.erase(place);
}

void TFloatAnimation::SetDuration(double seconds)
{
    DurationSeconds = seconds > 0 ? seconds : 0;
}

void TFloatAnimation::SetEnabled(bool enabled)
{
    if (enabled == IsEnabled)
        return;
    if (enabled) {
        if (StartFromCurrent && Accessor)
            StartValue = Accessor->Get(ParentObject);
        Elapsed = 0;
        Backwards = false;
        IsEnabled = true;
        ++RunCount;
        TAnimationClock::Instance().Add(*this);
        return;
    }
    Stop();
    if (Accessor)
        Accessor->Set(ParentObject, float(StopValue));
    const std::uint64_t run = RunCount;
    if (!RunHandler(OnProcess, run))
        return;
    RunHandler(OnFinish, run);
}

void TFloatAnimation::SetPause(bool pause)
{
    if (pause == IsPaused)
        return;
    IsPaused = pause;
    if (IsEnabled)
        TAnimationClock::Instance().PauseChanged(pause);
}

void TFloatAnimation::Stop()
{
    IsEnabled = false;
    ++RunCount;
    TAnimationClock::Instance().Remove(*this);
}

bool TFloatAnimation::RunHandler(const std::function<void()>& handler, std::uint64_t run)
{
    if (!handler)
        return RunCount == run;
    {
        THandlerGuard guard(DestroyedFlag);
        handler();
        if (guard.Destroyed)
            return false;
    }
    return RunCount == run;
}

double TFloatAnimation::PassValue() const
{
    double t = DurationSeconds > 0 ? std::clamp(Elapsed / DurationSeconds, 0.0, 1.0) : 1.0;
    if (Backwards)
        t = 1 - t;
    return StartValue + (StopValue - StartValue) * Ease(t, Interpolation, AnimationType);
}

void TFloatAnimation::ApplyValue()
{
    if (Accessor)
        Accessor->Set(ParentObject, float(PassValue()));
}

void TFloatAnimation::Step(double seconds)
{
    const double duration = DurationSeconds;
    Elapsed += seconds;
    bool finished = false;
    if (Elapsed >= duration) {
        if (Loop) {
            if (duration > 0) {
                const double passes = std::floor(Elapsed / duration);
                Elapsed = std::max(0.0, Elapsed - passes * duration);
                if (AutoReverse && std::fmod(passes, 2.0) != 0)
                    Backwards = !Backwards;
            } else {
                Elapsed = 0; // no time to run through: the pass sits at its end
            }
        } else if (AutoReverse && !Backwards && duration > 0 && Elapsed < 2 * duration) {
            Elapsed -= duration;
            Backwards = true;
        } else {
            if (AutoReverse)
                Backwards = true;
            Elapsed = duration;
            finished = true;
        }
    }
    ApplyValue();
    const std::uint64_t run = RunCount;
    if (!RunHandler(OnProcess, run) || !finished)
        return;
    Stop();
    RunHandler(OnFinish, RunCount);
}

// ---- TAnimationTimer ----

TAnimationTimer::TAnimationTimer(QObject* parent) : QObject(parent)
{
    Timer.setInterval(16);
    Timer.setTimerType(Qt::PreciseTimer);
    connect(&Timer, &QTimer::timeout, this, &TAnimationTimer::Tick);
    TAnimationClock::Instance().OnRunningChanged = [this] { UpdateRunning(); };
    UpdateRunning();
}

TAnimationTimer::~TAnimationTimer()
{
    TAnimationClock::Instance().OnRunningChanged = nullptr;
}

void TAnimationTimer::Tick()
{
    // The time since the last tick, not the interval: a slow frame moves the animations as far
    // as the time that really passed.
    const double seconds = double(Clock.nsecsElapsed()) * 1e-9;
    Clock.restart();
    TAnimationClock::Instance().Advance(seconds);
}

void TAnimationTimer::UpdateRunning()
{
    const TAnimationClock& clock = TAnimationClock::Instance();
    if (clock.HasRunning() && !clock.Held()) {
        if (!Timer.isActive()) {
            Clock.start();
            Timer.start();
        }
    } else {
        Timer.stop();
    }
}
