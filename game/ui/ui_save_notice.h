// The banner that tells the player, once per run, that progress is not being saved: the store
// met trouble (the device gives no storage, it is full, the save folder cannot be written, or
// another copy of the game holds the save). The game plays on with its progress in memory.
//
// Template "Prefabs/UI/SaveNotice", made under the screens' canvas the first time it is needed
// and kept on top of every screen. It takes no touches and stands under the top bar, clear of
// every control; it pops in, stands kShowSeconds (real time, so also while paused) and fades
// away. The screen controller asks for it every frame once its start-up is done, so a trouble
// met while loading is told as the menu comes up.
#pragma once

#include "engine/scene/refs.h"
#include "engine/storage/store_trouble.h"
#include "engine/time/routine.h"
#include "engine/ui/label.h"

namespace game {

class UIManager;

class UISaveNotice : public engine::Component {
public:
    ENGINE_COMPONENT(UISaveNotice, engine::Component)
    static constexpr const char* kTypeName = "UISaveNotice";
    static constexpr const char* kTemplatePath = "Prefabs/UI/SaveNotice";
    static constexpr float kShowSeconds = 4.0f;
    static constexpr float kFadeSeconds = 0.4f;
    static constexpr float kPop = 0.1f;
    // What the player reads when nothing can be saved here.
    static constexpr const char* kCannotSave = "Progress can't be saved on this device";
    // What the player reads in a second copy of the game: saving works, but the first copy
    // owns the save, and closing it is the cure.
    static constexpr const char* kOpenElsewhere =
        "Open in another window: progress here isn't saved";

    engine::ObjectRef banner;  // the pill that pops in
    engine::Ref<engine::Label> message;

    // Shows the notice when the store has met trouble and it was not shown yet in this run;
    // true once it was (the caller need not ask again).
    static bool TellOnce(UIManager& screens);
    // The text that tells a trouble; empty for none.
    static const char* TextFor(engine::StoreTrouble trouble);
    // The notice in the scene, shown or not, once it was made; none before.
    static UISaveNotice* Made(engine::Scene& scene);
    // As above, in the scene of the engine alive now (for callers holding none).
    static UISaveNotice* Made();

    // How often it came up in this run (at most once).
    int timesShown() const { return timesShown_; }
    // The text on it while it is shown; empty otherwise.
    std::string shownText() const;

private:
    void Show(const char* text);
    // Holds the banner, then fades it out.
    engine::Routine Fading();

    int timesShown_ = 0;
};

}  // namespace game
