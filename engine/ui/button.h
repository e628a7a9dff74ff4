// A button: a click is a press and a release over the same button.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable {
public:
    ENGINE_COMPONENT(Button, Selectable)
    UiEvent onClick;

protected:
    void OnClick() override { onClick.Invoke(scene()); }
};

}  // namespace engine
