/*
 * Keeps handler lists by event type in one shared State and calls them on Publish. Publish and
 * RemoveEventListener set isLocked, do their work, drain the queue and clear the flag; when a
 * handler calls them meanwhile, they queue an action and return. The flag marks re-entry and is
 * not a mutex.
 */
#include "sdk/tools/EventsBus.h"

#include <cstdio>
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "sdk/tools/Host.h"

// Built on first use, so code running during static initialisation can subscribe too.
EventsBus::State& EventsBus::GetState() {
    static State s;
    return s;
}

void EventsBus::Lock(bool value) {
    GetState().isLocked = value;
}

void EventsBus::AddDeferredAction(std::unique_ptr<IDeferredAction> action) {
    GetState().DeferredActions.push_back(std::move(action));
}

std::shared_ptr<std::vector<EventsBus::Handler>> EventsBus::GetHandlersByType(std::type_index type) {
    auto& l = GetState().Listeners;
    auto it = l.find(type);
    return it == l.end() ? nullptr : it->second;
}

void EventsBus::AddEventListener(std::type_index eventType, Handler listener) {
    auto& list = GetState().Listeners[eventType];
    // The map's operator[] creates a null pointer for a new type, hence the test.
    if (!list) list = std::make_shared<std::vector<Handler>>();
    list->push_back(listener);
}

void EventsBus::RemoveEventListener(Handler listener) {
    if (GetState().isLocked) {
        // The handler is still subscribed on return: it can get the current event, and those
        // queued before this removal.
        AddDeferredAction(std::make_unique<RemoveDeferredAction>(listener));
        return;
    }
    Lock(true);
    RemoveEventListenerInternal(listener);
    ProcessDeferredActions();
    Lock(false);
}

void EventsBus::Publish(std::shared_ptr<const IEvent> eventBase) {
    if (!eventBase) return;
    if (GetState().isLocked) {
        AddDeferredAction(std::make_unique<PublishDeferredAction>(std::move(eventBase)));
        return;
    }
    Lock(true);
    PublishInternal(*eventBase);
    ProcessDeferredActions();
    Lock(false);
}

void EventsBus::Clear() {
    GetState().Listeners.clear();
}

namespace {
void LogHandlerError(const std::string& what) {
    std::string message = "event handler failed: " + what;
    if (Gv::Engine* e = Quillfern::Tools::Host::Get())
        e->GetLog().Exception(message);
    else
        std::fprintf(stderr, "[exception] %s\n", message.c_str());
}
}  // namespace

void EventsBus::PublishInternal(const IEvent& e) {
    auto list = GetHandlersByType(std::type_index(typeid(e)));
    if (!list) return;
    // The length is read again each step: handlers added during the dispatch are called too.
    for (size_t i = 0; i < list->size(); ++i) {
        // Copied because a handler that subscribes another may make the list reallocate during the
        // call.
        Handler h = (*list)[i];
        try {
            h(e);
        } catch (const std::exception& ex) {
            LogHandlerError(ex.what());
        } catch (...) {
            LogHandlerError("unknown error");
        }
    }
}

void EventsBus::RemoveEventListenerInternal(Handler listener) {
    for (auto& [type, list] : GetState().Listeners) {
        for (auto it = list->begin(); it != list->end(); ++it)
            if (*it == listener) {
                list->erase(it);
                // The erase invalidates `it`, so the walk of this list must stop here.
                break;
            }
    }
}

void EventsBus::ProcessDeferredActions() {
    auto& actions = GetState().DeferredActions;
    // Handlers run here may queue more actions, so the size is read again each step. Growth moves
    // the owning pointers, not the actions, so `a` stays valid until the clear below.
    for (size_t i = 0; i < actions.size(); ++i) {
        IDeferredAction* a = actions[i].get();
        if (a->ActionType() == DeferredActions::Publish) {
            auto keep = static_cast<PublishDeferredAction*>(a)->Event;
            PublishInternal(*keep);
        } else {
            RemoveEventListenerInternal(static_cast<RemoveDeferredAction*>(a)->HandlerToRemove);
        }
    }
    actions.clear();
}
