#pragma once
// The menu views of the gameplay scene: the main menu (level title, play), level failed (title,
// restart) and level completed (title, confetti, continue). Each takes its screen's manager as the
// game's UIManager when initialised; its button calls its handler through the UI data.
#include <string>

#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "sdk/framework_ui/UIBaseView.h"

namespace Quillfern::FrameworkUI::HyperCasual {

class UIManager;

/// "LEVEL", two spaces and `levelIndex` + 1 (it keeps counting past the catalogue's end).
std::string LevelTitleText(int levelIndex);

/// A panel with a level title; the common part of the three menu views.
class UITitledPanelView : public UIPanelView {
public:
    void Initialize(UIBaseCanvas* uiCanvas) override;
    UIManager* GetUIManager() const { return uiManager.Get(); }
    Gv::UI::TextLabel* LevelTitle() const { return levelTitle.Get(); }

protected:
    template <typename C>
    static void ReflectTitled(Gv::TypeBuilder<C>& t) {
        t.Field("levelTitle", &UITitledPanelView::levelTitle);
    }
    /// The level index the title names: the saved one.
    virtual int TitleLevelIndex() const;
    void OnActivate() override;

    Gv::Handle<Gv::UI::TextLabel> levelTitle;
    Gv::Handle<UIManager> uiManager;
};

class UIMainMenuView : public UITitledPanelView {
    GRAVELIN_COMPONENT(UIMainMenuView)
public:
    static void Reflect(Gv::TypeBuilder<UIMainMenuView>& t) { ReflectTitled(t); }
    /// Starts the level, then asks for the click sound.
    void ClickPlayGameButtonHandler();
};

class UILevelFailedView : public UITitledPanelView {
    GRAVELIN_COMPONENT(UILevelFailedView)
public:
    static void Reflect(Gv::TypeBuilder<UILevelFailedView>& t) { ReflectTitled(t); }
    /// Click sound, then the same level again (nothing is saved).
    void ClickRestartButtonHandler();
};

class UILevelCompletedView : public UITitledPanelView {
    GRAVELIN_COMPONENT(UILevelCompletedView)
public:
    static void Reflect(Gv::TypeBuilder<UILevelCompletedView>& t) {
        ReflectTitled(t);
        t.Field("conffetiFX", &UILevelCompletedView::conffetiFX);
    }
    /// Click sound, then the scene reloads on the next level (the game manager saved it at the win).
    void ClickContinueButtonHandler();
    Gv::ParticleSystem* ConffetiFX() const { return conffetiFX.Get(); }

protected:
    /// The level just won, though the saved index has moved on to the next.
    int TitleLevelIndex() const override;
    /// Also plays the confetti from its start.
    void OnActivate() override;

private:
    Gv::Handle<Gv::ParticleSystem> conffetiFX;
};

}  // namespace Quillfern::FrameworkUI::HyperCasual
