/*
 * Calls staticType() once each on AudioSource and AudioListener, nothing more.
 */
#include "engine/audio/component_types.h"

#include "engine/audio/audio_source.h"

namespace eng {

void registerAudioComponentTypes() {
    AudioSource::staticType();
    AudioListener::staticType();
}

}  // namespace eng
