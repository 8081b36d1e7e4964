#pragma once
// A component class with one shared, lazily found or created instance. T names itself with
// `static constexpr const char* FullName` (the created object is called "[FullName]").
#include <mutex>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "sdk/tools/Host.h"

template <typename T>
class Singleton : public Gv::Component {
public:
    /// The shared T: an active one found in the loaded scenes, else a new one on an object that
    /// survives scene loads. None once the application has begun to quit (a singleton was destroyed)
    /// or when no engine is bound.
    static T* Instance() {
        static const bool resetRegistered = [] {
            Quillfern::Tools::Host::OnBind([] {
                applicationIsQuitting = false;
                _instance.Reset();
            });
            return true;
        }();
        (void)resetRegistered;
        if (applicationIsQuitting) return nullptr;
        std::lock_guard<std::mutex> guard(_lock);
        Gv::Engine* engine = Quillfern::Tools::Host::Get();
        if (!engine) return nullptr;
        if (!_instance) {
            for (Gv::Scene* s : {&engine->PersistentScene(), &engine->ActiveScene()}) {
                for (Gv::SceneObject* root : s->RootObjects()) {
                    if (T* found = root->GetComponentInChildren<T>()) {
                        _instance = found;
                        break;
                    }
                }
                if (_instance) break;
            }
        }
        if (!_instance) {
            Gv::SceneObject* o = engine->ActiveScene().CreateObject(std::string("[") + T::FullName + "]");
            _instance = o->AddComponent<T>();
            o->DontDestroyOnLoad();
        }
        return _instance.Get();
    }

protected:
    void OnDestroy() override { applicationIsQuitting = true; }

private:
    static inline Gv::Handle<T> _instance;
    static inline std::mutex _lock;
    static inline bool applicationIsQuitting = false;
};
