#pragma once
// A process-wide typed publish/subscribe bus. An event reaches the handlers of its exact class.
// While dispatching, publications and removals are queued and carried out, in order, before the
// outermost call returns; subscriptions take effect at once.
#include <cstdint>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

/// Marker base of every event class.
class IEvent {
public:
    virtual ~IEvent() = default;
};

enum class DeferredActions : int32_t { Remove = 0, Publish = 1 };

class EventsBus {
public:
    /// A callable on a target; two handlers are equal when both are the same.
    class Handler {
    public:
        template <auto Method, typename C>
        static Handler Of(C* target) {
            return Handler(target, &MemberThunk<Method, C>);
        }
        template <auto Function>
        static Handler Of() {
            return Handler(nullptr, &FreeThunk<Function>);
        }
        void operator()(const IEvent& e) const { thunk(target, e); }
        bool operator==(const Handler& o) const { return target == o.target && thunk == o.thunk; }

    private:
        using Thunk = void (*)(void*, const IEvent&);
        Handler(void* t, Thunk f) : target(t), thunk(f) {}
        template <auto Method, typename C>
        static void MemberThunk(void* t, const IEvent& e) {
            (static_cast<C*>(t)->*Method)(e);
        }
        template <auto Function>
        static void FreeThunk(void*, const IEvent& e) {
            Function(e);
        }
        void* target;
        Thunk thunk;
    };

    class IDeferredAction {
    public:
        virtual ~IDeferredAction() = default;
        virtual DeferredActions ActionType() const = 0;
    };
    class PublishDeferredAction : public IDeferredAction {
    public:
        explicit PublishDeferredAction(std::shared_ptr<const IEvent> e) : Event(std::move(e)) {}
        DeferredActions ActionType() const override { return DeferredActions::Publish; }
        const std::shared_ptr<const IEvent> Event;
    };
    class RemoveDeferredAction : public IDeferredAction {
    public:
        explicit RemoveDeferredAction(Handler h) : HandlerToRemove(h) {}
        DeferredActions ActionType() const override { return DeferredActions::Remove; }
        const Handler HandlerToRemove;
    };

    /// Subscribes at once, even during a dispatch; a handler may be added several times.
    static void AddEventListener(std::type_index eventType, Handler listener);
    template <typename TEvent>
    static void AddEventListener(Handler listener) {
        AddEventListener(std::type_index(typeid(TEvent)), listener);
    }
    /// Removes the first subscription of `listener` from every event type; deferred during a dispatch.
    static void RemoveEventListener(Handler listener);
    /// Dispatches to the handlers of the event's exact class; deferred during a dispatch. Errors
    /// raised by handlers are logged as exceptions and the others still run.
    static void Publish(std::shared_ptr<const IEvent> eventBase);
    /// Drops every subscription at once (not deferred).
    static void Clear();

private:
    static void Lock(bool value);
    static void AddDeferredAction(std::unique_ptr<IDeferredAction> action);
    static std::shared_ptr<std::vector<Handler>> GetHandlersByType(std::type_index type);
    static void PublishInternal(const IEvent& e);
    static void RemoveEventListenerInternal(Handler listener);
    static void ProcessDeferredActions();

    struct State {
        // Lists are shared so a dispatch keeps walking its list even if Clear drops it from the map.
        std::map<std::type_index, std::shared_ptr<std::vector<Handler>>> Listeners;
        std::vector<std::unique_ptr<IDeferredAction>> DeferredActions;
        bool isLocked = false;
    };
    static State& GetState();
};
