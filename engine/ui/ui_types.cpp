/*
 * Ties the names used in screen data and by animations to the UI components' members and setters.
 * RegisterUiTypes fills two tables: the component registry it is given and the global one of
 * animatable properties. The two templates add what graphics and selectable controls share, then
 * hand the builder back so that a type's own fields follow in the same chain. Field ties a name to
 * a data member; Property ties it to a setter, so the value arrives through that call.
 */
#include "engine/ui/ui_types.h"

#include "engine/animation/animatable.h"
#include "engine/resources/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/input_blocker.h"
#include "engine/ui/internal/ui_field_codecs.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"

namespace engine {

namespace {

// T must derive from Graphic. Passing TypeBuilder<T> through, rather than a builder for Graphic,
// keeps T's own members usable in the calls chained after it.
template <class T>
TypeBuilder<T> AddGraphicFields(TypeBuilder<T> type) {
    return type.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

template <class T>
TypeBuilder<T> AddSelectableFields(TypeBuilder<T> type) {
    // The layout check compares all four of these on a shown object, so changing one there brings
    // a new layout.
    return type.Field("interactable", &Selectable::interactable)
        .Field("pressedScale", &Selectable::pressedScale)
        .Field("pressedTint", &Selectable::pressedTint)
        .Field("disabledTint", &Selectable::disabledTint);
}

void RegisterLayout(ComponentRegistry& registry) {
    // The layout check compares these five values. The resulting screenRect() has no name here, so
    // data sets only what the layout starts from.
    registry.Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    registry.Register<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("fitWholeReference", &Canvas::fitWholeReference)
        .Field("sortOrder", &Canvas::sortOrder)
        .Field("font", &Canvas::font)
        .Field("sprites", &Canvas::sprites);
    // The layout check compares alpha and interactable directly, but not openingSeconds: it asks
    // open() instead.
    registry.Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("openingSeconds", &CanvasGroup::openingSeconds);
    // This and the next have no fields: data can only say that an object has one.
    registry.Register<SafeArea>("SafeArea");
    registry.Register<InputBlocker>("InputBlocker");
}

void RegisterGraphics(ComponentRegistry& registry) {
    // Data says "Image", not the class name, so changing this string would break the files that
    // use it.
    AddGraphicFields(registry.Register<UiImage>("Image"))
        .Field("sprite", &UiImage::sprite)
        .Field("sliced", &UiImage::sliced)
        .Field("shape", &UiImage::shape)
        .Field("cornerRadius", &UiImage::cornerRadius)
        .Field("gradient", &UiImage::gradient)
        .Field("colorBottom", &UiImage::colorBottom)
        .Field("outlineWidth", &UiImage::outlineWidth)
        .Field("outlineColor", &UiImage::outlineColor)
        .Field("shadowColor", &UiImage::shadowColor)
        .Field("shadowOffset", &UiImage::shadowOffset)
        .Field("shadowSoftness", &UiImage::shadowSoftness)
        .Field("fillMethod", &UiImage::fillMethod)
        .Field("fillOrigin", &UiImage::fillOrigin)
        .Field("fillClockwise", &UiImage::fillClockwise)
        .Property("fillAmount", &UiImage::SetFillAmount);
    AddGraphicFields(registry.Register<Label>("Label"))
        .Field("font", &Label::font)
        .Field("text", &Label::text)
        .Field("fontSize", &Label::fontSize)
        .Field("horizontal", &Label::horizontal)
        .Field("vertical", &Label::vertical)
        .Field("wrap", &Label::wrap)
        .Field("autoShrink", &Label::autoShrink)
        .Field("minSize", &Label::minSize)
        .Field("lineSpacing", &Label::lineSpacing)
        .Field("richText", &Label::richText)
        .Field("bold", &Label::bold)
        .Field("outlineWidth", &Label::outlineWidth)
        .Field("outlineColor", &Label::outlineColor)
        .Field("shadowColor", &Label::shadowColor)
        .Field("shadowOffset", &Label::shadowOffset);
}

void RegisterControls(ComponentRegistry& registry) {
    AddSelectableFields(registry.Register<Button>("Button")).Field("onClick", &Button::onClick);
    AddSelectableFields(registry.Register<Toggle>("Toggle"))
        .Property("isOn", &Toggle::SetIsOnWithoutNotify)
        .Property("group", &Toggle::SetGroupWithoutNotify)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged);
    registry.Register<ToggleGroup>("ToggleGroup")
        .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    AddSelectableFields(registry.Register<Slider>("Slider"))
        .Property("value", &Slider::SetValueWithoutNotify)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged);
}

// What screen animations drive besides the built-in transform tracks: fades, fills and the
// anchored position (the UI ignores the transform's position).
void RegisterAnimatable(AnimatableProperties& properties) {
    // Only alpha is written, so a fade keeps the rest of the colour: (1, 0.5, 0, 1) at 0.25
    // becomes (1, 0.5, 0, 0.25).
    properties.Register<UiImage>(
        "Image.alpha",
        std::function<void(UiImage&, float)>([](UiImage& image, float a) { image.color.a = a; }));
    properties.Register<Label>(
        "Label.alpha",
        std::function<void(Label&, float)>([](Label& label, float a) { label.color.a = a; }));
    properties.Register<CanvasGroup>("CanvasGroup.alpha", &CanvasGroup::alpha);
    // Uses the same setter as the fillAmount property in data.
    properties.Register<UiImage>("Image.fillAmount", &UiImage::SetFillAmount);
    // x and y are separate so that each leaves the other axis alone: from (10, 20), a value of 35
    // here gives (35, 20). Writing the member is enough, since the layout check notices the
    // difference.
    properties.Register<RectTransform>(
        "RectTransform.x", std::function<void(RectTransform&, float)>(
                               [](RectTransform& rect, float x) { rect.anchoredPosition.x = x; }));
    properties.Register<RectTransform>(
        "RectTransform.y", std::function<void(RectTransform&, float)>(
                               [](RectTransform& rect, float y) { rect.anchoredPosition.y = y; }));
}

}  // namespace

void RegisterUiTypes(ComponentRegistry& registry) {
    RegisterLayout(registry);
    RegisterGraphics(registry);
    RegisterControls(registry);
    // Goes to the global table whichever registry was passed, so a second call registers the same
    // names there again.
    RegisterAnimatable(AnimatableProperties::Global());
}

}  // namespace engine
