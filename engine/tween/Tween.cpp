/*
 * Carries out the calls made on tween and sequence handles by working on the record each one
 * points to in the manager's pool. Settings are plain field writes that the manager reads in later
 * steps, while rewinding, killing and completing are handed to the manager, since they can apply
 * values and run callbacks. Insert turns a free tween into a child of a sequence by linking
 * records through their indices.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Handle.h"
#include "engine/tween/TweenRecord.h"

namespace Gv {

// Every call on a handle finds its live record first; a stale or empty handle does nothing.
// Tweens inside a sequence answer for their sequence and take no orders of their own.

bool Tween::IsActive() const {
    return manager && manager->Find(*this);
}

bool Tween::IsPlaying() const {
    TweenRecord* r = manager ? manager->Find(*this) : nullptr;
    // One hop is enough, as Insert refuses to nest sequences. The parent index needs no generation
    // check, because a dying sequence takes its children with it.
    if (r && r->parent != NoRecord) r = &manager->At(r->parent);
    return r && r->state == TweenRecord::State::Playing;
}

bool Tween::IsComplete() const {
    TweenRecord* r = manager ? manager->Find(*this) : nullptr;
    if (r && r->parent != NoRecord) r = &manager->At(r->parent);
    return r && r->state == TweenRecord::State::Completed;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* r = manager ? manager->Find(*this) : nullptr) r->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Taken only before the first round begins, since the wait comes before the start value is
    // read. Setting it during the wait starts the wait again in full.
    if (auto* r = manager ? manager->Find(*this) : nullptr)
        if (r->parent == NoRecord && !r->started) r->delay = r->delayLeft = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* r = manager ? manager->Find(*this) : nullptr) {
        // Insert has already worked the round count into the sequence's length, so it is fixed
        // from then on.
        if (r->parent != NoRecord) return *this;
        r->loops = loops < 0 ? -1 : std::max(1, loops);
        r->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool realTime) {
    if (auto* r = manager ? manager->Find(*this) : nullptr) r->realTime = realTime;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (auto* r = manager ? manager->Find(*this) : nullptr) r->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
    if (auto* r = manager ? manager->Find(*this) : nullptr) r->snapping = snapping;
    return *this;
}

Tween& Tween::SetLink(const Identifiable* owner) {
    if (auto* r = manager ? manager->Find(*this) : nullptr) r->link = owner ? owner->Id() : ObjectId{};
    return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
    if (auto* r = manager ? manager->Find(*this) : nullptr) r->onComplete = std::move(callback);
    return *this;
}

void Tween::Play() {
    auto* r = manager ? manager->Find(*this) : nullptr;
    if (r && r->parent == NoRecord && r->state == TweenRecord::State::Paused)
        r->state = TweenRecord::State::Playing;
}

void Tween::Pause() {
    auto* r = manager ? manager->Find(*this) : nullptr;
    if (r && r->parent == NoRecord && r->state == TweenRecord::State::Playing)
        r->state = TweenRecord::State::Paused;
}

void Tween::Restart() {
    auto* r = manager ? manager->Find(*this) : nullptr;
    if (r && r->parent == NoRecord) manager->Rewind(*r);
}

void Tween::Kill(bool complete) {
    if (auto* r = manager ? manager->Find(*this) : nullptr) manager->KillRecord(*r, complete);
}

void Tween::Complete() {
    auto* r = manager ? manager->Find(*this) : nullptr;
    if (r && r->parent == NoRecord) manager->CompleteRecord(*r);
}

float Tween::Duration() const {
    auto* r = manager ? manager->Find(*this) : nullptr;
    return r ? r->duration : 0.0f;
}

float Tween::Elapsed() const {
    auto* r = manager ? manager->Find(*this) : nullptr;
    return r ? r->elapsed : 0.0f;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
    TweenRecord* s = manager ? manager->Find(*this) : nullptr;
    TweenRecord* c = tween.manager == manager && manager ? manager->Find(tween) : nullptr;
    // Needs two live records of the same manager and a free tween that has not started; otherwise
    // both are left as they were.
    if (!s || !c || s == c || s->kind != TweenRecord::Kind::Sequence ||
        c->kind == TweenRecord::Kind::Sequence || c->parent != NoRecord || c->started)
        return *this;
    c->parent = index;
    // The delay becomes part of the offset: inserted at 1 with a delay of 0.5, a tween starts at
    // 1.5.
    c->offset = std::max(0.0f, atSeconds) + c->delay;
    c->delay = c->delayLeft = 0;
    if (c->loops < 0) c->loops = 1;  // an endless tween would never let the sequence end
    s->duration = std::max(s->duration, c->offset + c->Total());
    // Children are linked in order of insertion, not of offset, and EvaluateSequence visits them
    // in that order.
    if (s->lastChild == NoRecord)
        s->firstChild = tween.index;
    else
        manager->At(s->lastChild).nextSibling = tween.index;
    s->lastChild = tween.index;
    ++manager->pendingDrops;  // it leaves the top-level list at the next compaction
    return *this;
}

Sequence& Sequence::Append(Tween tween) {
    TweenRecord* s = manager ? manager->Find(*this) : nullptr;
    // Two appended tweens of 1 s without delay start at 0 and 1 and make the sequence 2 s long.
    return s ? Insert(s->duration, tween) : *this;
}

}  // namespace Gv
