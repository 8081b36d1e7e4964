#pragma once
// Builds UI managers, screens and views in code for the framework tests, and records the views'
// life-cycle events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "sdk/framework_ui/UIBaseCanvas.h"
#include "sdk/framework_ui/UIBaseManager.h"
#include "sdk/framework_ui/UIBaseView.h"
#include "support/TestEngine.h"

namespace Quillfern::FrameworkUI::Tests {

using Gv::SceneObject;
using Gv::Vector2;
using Gv::Vector3;

/// A manager as a game would derive it.
class TestManager : public UIBaseManager {
    GRAVELIN_COMPONENT(TestManager)
};

/// Writes every life-cycle event of the views it follows as "<view>:<event>".
struct EventLog {
    std::vector<std::string> lines;
    void Follow(UIBaseView* v) {
        v->OnStartShowingEvent.Subscribe<&EventLog::StartShowing>(this);
        v->OnEndShowingEvent.Subscribe<&EventLog::EndShowing>(this);
        v->OnStartHidingEvent.Subscribe<&EventLog::StartHiding>(this);
        v->OnEndHidingEvent.Subscribe<&EventLog::EndHiding>(this);
    }
    void Add(Gv::Sender s, const char* what) {
        lines.push_back(static_cast<const UIBaseView*>(s)->Object().Name() + ":" + what);
    }
    void StartShowing(Gv::Sender s, const Gv::EventArgs&) { Add(s, "startShowing"); }
    void EndShowing(Gv::Sender s, const Gv::EventArgs&) { Add(s, "endShowing"); }
    void StartHiding(Gv::Sender s, const Gv::EventArgs&) { Add(s, "startHiding"); }
    void EndHiding(Gv::Sender s, const Gv::EventArgs&) { Add(s, "endHiding"); }
    size_t Count(const std::string& line) const {
        size_t n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
};

struct Framework {
    Gv::Tests::TestEngine t;
    SceneObject* ui = nullptr;  // the manager's object, inactive until Start()

    Framework() {
        ui = t.Create("UI");
        ui->SetActive(false);
    }
    Gv::Engine& engine() { return t.engine(); }

    /// A rectangle object stretched over its parent.
    SceneObject* Rect(SceneObject* parent, const std::string& name) {
        SceneObject* o = t.Create(name, parent);
        auto* r = o->AddComponent<Gv::UI::RectTransform>();
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        r->sizeDelta = {0, 0};
        return o;
    }
    /// A screen with a canvas, its scaler and a "Root"; returns the Root object.
    SceneObject* Screen(const std::string& name, bool active = true) {
        SceneObject* s = t.Create(name, ui);
        s->AddComponent<Gv::UI::CanvasScaler>();
        s->AddComponent<Gv::UI::Canvas>();
        s->AddComponent<UIBaseCanvas>();
        s->SetActive(active);
        return Rect(s, "Root");
    }
    template <typename V = UIPanelView>
    V* View(SceneObject* parent, const std::string& name, bool active = true) {
        SceneObject* o = Rect(parent, name);
        o->SetActive(active);
        return o->AddComponent<V>();
    }
    /// A pop-up view with "Background" and "Content" children.
    template <typename V = UIPopupView>
    V* Popup(SceneObject* parent, const std::string& name) {
        SceneObject* o = Rect(parent, name);
        Rect(o, "Background");
        Rect(o, "Content");
        return o->AddComponent<V>();
    }
    /// Adds the manager and switches its object on: the framework initialises everything.
    TestManager* Start() {
        auto* m = ui->AddComponent<TestManager>();
        ui->SetActive(true);
        return m;
    }
    UIBaseCanvas* ScreenOf(SceneObject* root) { return root->Parent()->GetComponent<UIBaseCanvas>(); }
    void Step(float dt, int frames = 1) { t.Step(dt, frames); }
};

inline bool Near(Vector3 a, Vector3 b, float eps = 1e-3f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}
inline bool Near(Vector2 a, Vector2 b, float eps = 1e-3f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}

}  // namespace Quillfern::FrameworkUI::Tests
