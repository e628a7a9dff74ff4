/*
 * Freezes a running level behind a dialog and lets it go on after a count in real time. Open finds
 * or makes the dialog, readies its switches, clears an old count and only then stops the clock.
 * From there Resume runs UnpauseRoutine, which restarts the clock and hides the dialog, or Home
 * restarts the clock at once and hands over to the transition, after which OnUpdate does the
 * hiding. The clock's time scale is shared with the whole game, so each way out has to set it back
 * to 1. Switch changes pass through Mirror, which forwards them only while the dialog is shown.
 */
#include "game/ui/ui_pause.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/resources/template.h"
#include "engine/scene/object.h"
#include "engine/tween/tweens.h"
#include "game/core/running_engine.h"
#include "game/level/audio_manager.h"
#include "game/level/game_session.h"
#include "game/ui/level_outcome.h"
#include "game/ui/screen_feedback.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_settings.h"

namespace game {

namespace {

// A level is in play and may be paused: the in-level display is up, the run has started, the
// ball has not reached the finish yet and neither a screen switch nor a transition is under
// way. The finish plays out by itself to the result screen.
bool InPlay(const UIManager& screens) {
    const GameSession* manager = GameSession::Instance();
    const engine::Object* cover = screens.transition.get();
    // A missing cover counts as no transition, so it does not prevent a pause.
    return manager && manager->IsGameplay && !LevelOutcomeDecided() &&
           screens.currState == UISTATE::INGAME && !screens.blocking() &&
           !(cover && cover->activeSelf());
}

// The dialog, made from its template under the screens' canvas on first use, below the
// transition's cover and the input blocker so that both still come on top of it.
UIPause* MakeDialog(UIManager& screens) {
    engine::Object* canvas = screens.canvas.get();
    if (!canvas) return nullptr;
    engine::EngineServices& host = screens.engine();
    auto made = host.resources().Load<engine::Template>(UIPause::kTemplatePath);
    engine::Object* dialog = made ? made->Instantiate(host.scene(), canvas) : nullptr;
    UIPause* pause = dialog ? dialog->GetComponent<UIPause>() : nullptr;
    if (!pause) {
        engine::LogError(std::string("the pause dialog '") + UIPause::kTemplatePath +
                         "' is missing or has no UIPause");
        // Without its UIPause the instance would not be found by the search in Open, and each
        // further attempt would leave another one under the canvas.
        if (dialog) host.scene().Destroy(*dialog);
        return nullptr;
    }
    // Hidden before Open goes on: Init then copies the switches with Mirror's forwarding off, and
    // Open does not take the new dialog for one already on screen.
    dialog->SetActive(false);
    if (const engine::Object* cover = screens.transition.get())
        dialog->SetSiblingIndex(cover->siblingIndex());
    return pause;
}

}  // namespace

UIPause* UIPause::Shown(engine::Scene& scene) {
    UIPause* pause = scene.FindObjectOfType<UIPause>();
    return pause && pause->object().activeInHierarchy() ? pause : nullptr;
}

UIPause* UIPause::Shown() {
    engine::Engine* host = RunningEngine();
    return host ? Shown(host->scene()) : nullptr;
}

UIPause* UIPause::Open() {
    UIManager* screens = UIManager::Instance();
    if (!screens || !InPlay(*screens)) return nullptr;
    // The search includes inactive objects, because closing only deactivates the dialog; the next
    // pause reuses it and its wiring.
    UIPause* pause = screens->engine().scene().FindObjectOfType<UIPause>(true);
    if (!pause) pause = MakeDialog(*screens);
    if (!pause) return nullptr;
    // A first use wires and copies. A hidden dialog copies again, since the settings may have
    // changed meanwhile. One still on screen keeps its switches, which have been forwarding their
    // own changes.
    if (!pause->wired_)
        pause->Init();
    else if (!pause->object().activeSelf())
        pause->CopySwitches();
    // Has to stop a running count before the pause is renewed; otherwise the old routine would
    // reach its end, restart the clock and hide the dialog.
    pause->EnableUI();
    if (pause->object().activeSelf()) {
        // Opened again while shown (the app hidden during the count): the panel comes back.
        if (engine::Animator* animator = pause->anim.get()) animator->Play("Open");
    }
    pause->object().SetActive(true);
    // Reached only once there is a dialog to show, so a failed Open leaves the game running
    // instead of frozen with no way to resume.
    screens->engine().clock().SetTimeScale(0.0f);
    return pause;
}

void UIPause::Init() {
    if (!anim) anim = object().GetComponent<engine::Animator>();
    // The handlers are added once per dialog, so that calling Init again does not make one press
    // act twice. The size tests let a shorter toggleData go without its later switches.
    if (!wired_) {
        Wire(resume, this, &UIPause::Resume);
        Wire(home, this, &UIPause::Home);
        if (toggleData.size() > kSound)
            WireSwitch(toggleData[kSound].toggle, this, &UIPause::Sound);
        if (toggleData.size() > kMusic)
            WireSwitch(toggleData[kMusic].toggle, this, &UIPause::Music);
        if (toggleData.size() > kVibration)
            WireSwitch(toggleData[kVibration].toggle, this, &UIPause::Vibrate);
        wired_ = true;
    }
    CopySwitches();
}

// A source that is missing leaves its switch as it stands, and a position past the end of
// toggleData is ignored.
void UIPause::CopySwitches() {
    const UIManager* screens = UIManager::Instance();
    const UISettings* settings = screens ? screens->uiSettings.get() : nullptr;
    const GameSession* manager = GameSession::Instance();
    auto set = [this](int position, bool on) {
        if (position >= static_cast<int>(toggleData.size())) return;
        if (engine::Toggle* toggle = toggleData[position].toggle.get()) toggle->SetIsOn(on);
    };
    if (settings) {
        if (const engine::Toggle* sound = settings->SwitchAt(UISettings::kSound))
            set(kSound, sound->isOn());
        if (const engine::Toggle* vibration = settings->SwitchAt(UISettings::kVibration))
            set(kVibration, vibration->isOn());
    }
    // The settings dialog has no music switch: the saved flag stands for it.
    if (manager) set(kMusic, manager->BGM());
}

void UIPause::Sound(bool active) {
    Mirror(kSound, active);
}

void UIPause::Music(bool active) {
    Mirror(kMusic, active);
}

void UIPause::Vibrate(bool active) {
    Mirror(kVibration, active);
}

// While the dialog is hidden, as when CopySwitches sets it up, only the knob slides and nothing is
// written back. While it is shown, turning sound off sets the settings dialog's sound switch to
// off, and turning music off calls MuteBGM(true).
void UIPause::Mirror(int position, bool active) {
    if (object().activeInHierarchy()) {
        const UIManager* screens = UIManager::Instance();
        UISettings* settings = screens ? screens->uiSettings.get() : nullptr;
        engine::Toggle* mirrored = nullptr;
        if (settings && position == kSound) mirrored = settings->SwitchAt(UISettings::kSound);
        if (settings && position == kVibration)
            mirrored = settings->SwitchAt(UISettings::kVibration);
        if (mirrored) mirrored->SetIsOn(active);
        if (position == kMusic) {
            if (AudioManager* sound = AudioManager::Instance()) sound->MuteBGM(!active);
        }
        // The settings dialog's own handler gives no press feedback while that dialog is hidden,
        // so the sound for this switch is played here.
        if (position == kVibration) PlayEffect(SFX::ACCEPT);
    }
    if (position < static_cast<int>(toggleData.size()))
        SlideSwitch(toggleData[position], active, kKnobX, kSlideSeconds, true);
}

void UIPause::Resume() {
    PressVibration(engine());
    PlayEffect(SFX::ACCEPT);
    if (engine::Animator* animator = anim.get(); animator && animator->HasState("Close"))
        animator->Play("Close");
    // Dropping the earlier count first keeps a single routine alive: a second press at "2" begins
    // again from the pause before "3". The clock stays stopped throughout.
    StopRoutine(UnPause);
    UnPause = StartRoutine(UnpauseRoutine());
}

void UIPause::Count(const char* number) {
    engine::Label* label = countdown.get();
    if (!label) return;
    engine::Object& shown = label->object();
    engine::tween::Kill(shown);
    // The callback may run after the label is gone, so it holds a reference and checks it. The
    // punch uses real time because the game clock stands still.
    engine::ObjectRef target = shown;
    engine::tween::PunchScale(shown, glm::vec3(kPunch), kPunchSeconds, 10, 1.0f)
        .SetRealTime(true)
        .OnComplete([target] {
            if (engine::Object* punched = target.get())
                punched->transform().SetLocalScale(glm::vec3(1));
        });
    label->text = number;
}

// Counted from the press, "3" comes at 0.5 s, "2" at 1.5 s, "1" at 2.5 s, and play at 3.5 s. The
// waits are in real seconds, as game time does not advance at scale 0.
engine::Routine UIPause::UnpauseRoutine() {
    if (engine::Label* label = countdown.get()) engine::tween::Kill(label->object());
    co_await engine::WaitRealSeconds(kCountdownStart);
    Count("3");
    PlayEffect(SFX::ACCEPT);
    co_await engine::WaitRealSeconds(kCountdownStep);
    Count("2");
    PlayEffect(SFX::ACCEPT);
    co_await engine::WaitRealSeconds(kCountdownStep);
    Count("1");
    PlayEffect(SFX::ACCEPT);
    co_await engine::WaitRealSeconds(kCountdownStep);
    engine().clock().SetTimeScale(1.0f);
    if (UIManager* screens = UIManager::Instance()) screens->currState = UISTATE::INGAME;
    object().SetActive(false);
}

void UIPause::EnableUI() {
    if (engine::Label* label = countdown.get()) {
        label->text.clear();
        engine::tween::Kill(label->object());
        // A punch killed halfway skips its completion callback's work here, so the scale is put
        // back by hand.
        label->object().transform().SetLocalScale(glm::vec3(1));
    }
    StopRoutine(UnPause);
}

void UIPause::Home() {
    PlayEffect(SFX::DECLINE);
    PressVibration(engine());
    // Set before the manager is looked up, so the game does not stay frozen even if there is no
    // manager to leave through.
    engine().clock().SetTimeScale(1.0f);
    UIManager* screens = UIManager::Instance();
    if (!screens) return;
    // One way out: no second press reaches the dialog while the cover closes.
    screens->RaycastTarget(true);
    screens->StartTransition(0.0f, false);
}

// Home leaves the dialog active; it stays up until currState changes.
void UIPause::OnUpdate() {
    // Once the screens have left play (home, behind the transition's cover) the dialog goes.
    const UIManager* screens = UIManager::Instance();
    if (screens && screens->currState != UISTATE::INGAME) object().SetActive(false);
}

}  // namespace game
