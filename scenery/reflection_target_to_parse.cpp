/*
 * Registers the sample fields by name so that reflection can read and set them; integer, at its
 * default 3, gets a slider from -12 to 12.
 */
#include "scenery/reflection_target_to_parse.h"

namespace game {

TB_REGISTER(ReflectionTargetToParse)

void ReflectionTargetToParse::reflect(eng::Reflector<ReflectionTargetToParse>& r) {
    using T = ReflectionTargetToParse;
    r.field("integer", &T::integer)
        .field("integer2", &T::integer2)
        .field("integer3", &T::integer3)
        .field("float1", &T::float1)
        .field("float2", &T::float2)
        .field("float3", &T::float3)
        .field("boolVal", &T::boolVal);
}

}  // namespace game
