// How a component class says what it is, in a public part of its body:
//
//   class Slider : public Selectable {
//   public:
//       ENGINE_COMPONENT(Slider, Selectable)
//       ...
//
// GetComponent<T>, a template's Ref<C> fields and engine::Is / engine::As go by these records.
#pragma once

#include "engine/core/class_record.h"

namespace engine {

using ComponentClass = ClassRecord;

// The class record of the component class T.
template <class T>
constexpr const ComponentClass& TypeOf() {
    return RecordOf<T>();
}

}  // namespace engine

#define ENGINE_COMPONENT(Self, Base) ENGINE_CLASS_RECORD(Self, Base, componentClass)
