#pragma once
// A screen: a canvas whose views lie under its direct child "Root". Showing any view switches the
// screen on; the screen switches itself off when as many end-of-hiding reports as it has views
// have arrived since the last start of showing (hiding a hidden view counts again).
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Quillfern::FrameworkUI {

class UIBaseManager;
class UIBaseView;

class UIBaseCanvas : public Gv::Component {
    GRAVELIN_COMPONENT(UIBaseCanvas)
public:
    /// Called once by the manager: finds "Root", collects the views at and below it (inactive ones
    /// included, hierarchy order), the canvas, initialises every view and follows its events. A
    /// screen without "Root" logs an error and has no views.
    virtual void Initialize(UIBaseManager* uiManager);
    /// Shows every view, in order.
    virtual void Show();
    /// Hides every view, in order.
    virtual void Hide();

    UIBaseManager* BaseManager() const;
    Gv::UI::RectTransform* Root() const { return root.Get(); }
    /// The views in hierarchy order (a destroyed view reads empty).
    const std::vector<Gv::Handle<UIBaseView>>& Views() const { return views; }
    /// The canvas on this object; looked up again (and kept) when the stored one is empty.
    Gv::UI::Canvas* Canvas();
    /// End-of-hiding reports since the last start of showing.
    int CountHidingViews() const { return countHidingViews; }

protected:
    void OnDestroy() override;

private:
    void View_OnStartShowing(Gv::Sender sender, const Gv::EventArgs& args);
    void View_OnEndHiding(Gv::Sender sender, const Gv::EventArgs& args);

    Gv::Handle<UIBaseManager> uiManager;
    std::vector<Gv::Handle<UIBaseView>> views;
    Gv::Handle<Gv::UI::RectTransform> root;
    Gv::Handle<Gv::UI::Canvas> canvas;
    int countHidingViews = 0;
};

}  // namespace Quillfern::FrameworkUI
