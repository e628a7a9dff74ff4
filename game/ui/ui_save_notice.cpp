/*
 * Tells the player once that the store has met trouble. TellOnce is the way in: it reads the
 * store's first trouble, makes the notice from its template and calls Show, which starts Fading to
 * take it away again. The notice is hidden at the end, not destroyed, and its presence in the
 * scene is what marks the message as told.
 */
#include "game/ui/ui_save_notice.h"

#include <string>

#include "engine/core/log.h"
#include "engine/resources/template.h"
#include "engine/scene/object.h"
#include "engine/storage/key_value_store.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "game/core/running_engine.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

// The notice, made from its template as the last child of the canvas: over every screen, the
// transition's cover included, since the player must be able to read it whatever is up.
UISaveNotice* MakeNotice(UIManager& screens) {
    engine::Object* canvas = screens.canvas.get();
    if (!canvas) return nullptr;
    engine::EngineServices& host = screens.engine();
    auto made = host.resources().Load<engine::Template>(UISaveNotice::kTemplatePath);
    engine::Object* banner = made ? made->Instantiate(host.scene(), canvas) : nullptr;
    UISaveNotice* notice = banner ? banner->GetComponent<UISaveNotice>() : nullptr;
    if (!notice) {
        engine::LogError(std::string("the save notice '") + UISaveNotice::kTemplatePath +
                         "' is missing or has no UISaveNotice");
        if (banner) host.scene().Destroy(*banner);
        return nullptr;
    }
    return notice;
}

}  // namespace

const char* UISaveNotice::TextFor(engine::StoreTrouble trouble) {
    switch (trouble) {
        case engine::StoreTrouble::None:
            return "";
        case engine::StoreTrouble::ReadOnly:
            return kOpenElsewhere;
        case engine::StoreTrouble::NoStorage:
        case engine::StoreTrouble::Full:
        case engine::StoreTrouble::WriteFailed:
            return kCannotSave;
    }
    // Reached only by a value outside the listed ones, which is told as a plain failure to save.
    return kCannotSave;
}

UISaveNotice* UISaveNotice::Made(engine::Scene& scene) {
    return scene.FindObjectOfType<UISaveNotice>(true);
}

UISaveNotice* UISaveNotice::Made() {
    engine::Engine* host = RunningEngine();
    return host ? Made(host->scene()) : nullptr;
}

bool UISaveNotice::TellOnce(UIManager& screens) {
    const engine::StoreTrouble trouble = screens.engine().store().firstTrouble();
    if (trouble == engine::StoreTrouble::None) return false;
    // Made also finds a hidden notice, so one that has faded away still counts and is not shown
    // again.
    if (Made(screens.engine().scene())) return true;
    UISaveNotice* notice = MakeNotice(screens);
    if (notice) notice->Show(TextFor(trouble));
    return true;  // also when the template is missing: that was logged, once
}

// A missing label and a hidden notice both give an empty string.
std::string UISaveNotice::shownText() const {
    const engine::Label* label = message.get();
    return label && object().activeInHierarchy() ? label->text : std::string();
}

void UISaveNotice::Show(const char* text) {
    if (engine::Label* label = message.get()) label->text = text;
    ++timesShown_;
    // The notice is made active before its pop and its routine are started.
    object().SetActive(true);
    if (engine::Object* pill = banner.get())
        engine::tween::PunchScale(*pill, glm::vec3(kPop, kPop, 0.0f), 0.3f, 8, 0.5f)
            .SetRealTime(true);
    StartRoutine(Fading());
}

// The banner is gone 4.0 + 0.4 = 4.4 s after it came up. Without a CanvasGroup it keeps its full
// look until then and vanishes at once.
engine::Routine UISaveNotice::Fading() {
    co_await engine::WaitRealSeconds(kShowSeconds);
    if (auto* group = object().GetComponent<engine::CanvasGroup>())
        engine::tween::AlphaTo(*group, 0.0f, kFadeSeconds).SetRealTime(true);
    co_await engine::WaitRealSeconds(kFadeSeconds);
    object().SetActive(false);
}

}  // namespace game
