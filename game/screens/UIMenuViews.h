#pragma once
// The menu views of the gameplay scene: the main menu (level title, play), level failed (title,
// how it went, restart) and level completed (title, how it went, confetti, continue). Each takes its
// screen's manager as the game's UIManager when initialised; its button calls its handler through the
// UI data.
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
/// A share 0..1 as a whole percentage: "64%".
std::string PercentText(float share);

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

/// A level's end screen: the title and how the attempt went (kills, accuracy, base left), read from
/// the scene's level when the screen shows.
class UILevelResultView : public UITitledPanelView {
public:
    Gv::UI::TextLabel* KillsText() const { return killsText.Get(); }
    Gv::UI::TextLabel* AccuracyText() const { return accuracyText.Get(); }
    Gv::UI::TextLabel* BaseLeftText() const { return baseLeftText.Get(); }

protected:
    template <typename C>
    static void ReflectResult(Gv::TypeBuilder<C>& t) {
        ReflectTitled(t);
        t.Field("killsText", &UILevelResultView::killsText)
            .Field("accuracyText", &UILevelResultView::accuracyText)
            .Field("baseLeftText", &UILevelResultView::baseLeftText);
    }
    void OnActivate() override;

    Gv::Handle<Gv::UI::TextLabel> killsText, accuracyText, baseLeftText;
};

class UILevelFailedView : public UILevelResultView {
    GRAVELIN_COMPONENT(UILevelFailedView)
public:
    static void Reflect(Gv::TypeBuilder<UILevelFailedView>& t) { ReflectResult(t); }
    /// Click sound, then the same level again (nothing is saved).
    void ClickRestartButtonHandler();
};

class UILevelCompletedView : public UILevelResultView {
    GRAVELIN_COMPONENT(UILevelCompletedView)
public:
    static void Reflect(Gv::TypeBuilder<UILevelCompletedView>& t) {
        ReflectResult(t);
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
