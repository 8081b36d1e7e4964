#pragma once
// Panel transitions: scaling (with a fade of the panel's opacity group) and moving between two
// anchored positions. Both need a UIPanelView on the same object.
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "sdk/framework_ui/UIViewTransition.h"

namespace Quillfern::FrameworkUI {

class UIPanelView;

class UIPanelSimpleScaling : public UIViewTransition {
    GRAVELIN_COMPONENT(UIPanelSimpleScaling)
public:
    Gv::Vector3 shownScale{1, 1, 1};
    Gv::Ease showEase = Gv::Ease::OutBack;
    Gv::Vector3 hiddenScale{0.3f, 0.3f, 0.3f};
    Gv::Ease hideEase = Gv::Ease::OutBack;

    static void Reflect(Gv::TypeBuilder<UIPanelSimpleScaling>& t) {
        ReflectBase(t);
        t.Field("shownScale", &UIPanelSimpleScaling::shownScale)
            .Field("showEase", &UIPanelSimpleScaling::showEase)
            .Field("hiddenScale", &UIPanelSimpleScaling::hiddenScale)
            .Field("hideEase", &UIPanelSimpleScaling::hideEase);
    }

    /// Takes the view as a panel; the opacity group is the one on this object, else one added to
    /// the panel's content.
    void Initialize(UIBaseView* view, std::function<void()> endShowingCallback,
                    std::function<void()> endHidingCallback) override;
    /// The state operations set the content's scale only; the opacity is left as it is.
    void InitialShowState() override;
    void EndShowState() override;
    void InitialHideState() override;
    void EndHideState() override;
    /// Opacity to 1 (linear) and scale to shownScale, both over `duration`.
    void Show() override;
    /// Opacity to 0 (linear) and scale to hiddenScale, both over `duration`.
    void Hide() override;

    Gv::UI::CanvasGroup* ContentGroup() const { return cgContent.Get(); }

private:
    Gv::SceneObject* ContentObject() const;

    Gv::Handle<Gv::UI::CanvasGroup> cgContent;
    Gv::Handle<UIPanelView> panelView;
};

class UIPanelSimpleMoving : public UIViewTransition {
    GRAVELIN_COMPONENT(UIPanelSimpleMoving)
public:
    Gv::Vector2 shownAnchoredPosition{0, 0};
    Gv::Ease showPanelEase = Gv::Ease::InSine;
    Gv::Vector2 hidenAnchoredPosition{0, 2048};
    Gv::Ease hidePanelEase = Gv::Ease::OutSine;

    static void Reflect(Gv::TypeBuilder<UIPanelSimpleMoving>& t) {
        ReflectBase(t);
        t.Field("shownAnchoredPosition", &UIPanelSimpleMoving::shownAnchoredPosition)
            .Field("showPanelEase", &UIPanelSimpleMoving::showPanelEase)
            .Field("hidenAnchoredPosition", &UIPanelSimpleMoving::hidenAnchoredPosition)
            .Field("hidePanelEase", &UIPanelSimpleMoving::hidePanelEase);
    }

    void InitialShowState() override;
    void EndShowState() override;
    void InitialHideState() override;
    void EndHideState() override;
    /// The panel's content to shownAnchoredPosition over `duration`.
    void Show() override;
    /// The panel's content to hidenAnchoredPosition over `duration`.
    void Hide() override;

private:
    Gv::UI::RectTransform* Content() const;
};

}  // namespace Quillfern::FrameworkUI
