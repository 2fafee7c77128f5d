#pragma once
// The game's synthesiser: a note sequence ("song") played by a small set of instruments into a
// stereo bus with a reverb. Songs play as streamed clips, rendered while they play.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace game::synth {

enum class Instrument : uint8_t {
    Pluck,    // plucked string (Karplus-Strong)
    EPiano,   // two-operator FM electric piano
    Pad,      // detuned saws through a low-pass
    Lead,     // pulse and saw lead with delayed vibrato
    Bass,     // saw and sub with a filter sweep
    Bell,     // inharmonic FM bell
    Marimba,  // struck bar
    Brass,    // filtered saw with a "wah" on each note
    Chip,     // soft square, for beeps
    Kick,
    Snare,
    HatClosed,
    HatOpen,
    Shaker,
    Count
};

struct Note {
    int64_t start = 0;   // frame
    int32_t length = 0;  // frames the key is held
    Instrument instrument = Instrument::Pluck;
    float pitch = 60;  // MIDI note number, may be fractional
    float velocity = 0.8f;
    float pan = 0;  // -1 left .. +1 right
};

struct Song {
    std::string name;
    int64_t lengthFrames = 0;
    std::vector<Note> notes;                      // sorted by start
    float send[size_t(Instrument::Count)] = {};   // reverb send per instrument
    float level[size_t(Instrument::Count)] = {};  // mix level per instrument
    float masterGain = 0.5f;
    float roomSize = 0.75f, damping = 0.35f;
    float reverbLevel = 1.0f;
    // Played once (not looping), the last frames fade to silence so that a cut tail does not
    // click.
    int fadeOutFrames = 0;
};

// Places notes on a beat grid.
class SongBuilder {
  public:
    SongBuilder(std::string name, double bpm, double totalBeats);
    double framesPerBeat() const { return framesPerBeat_; }
    int64_t frameOf(double beat) const;
    // Swing delays every off-beat eighth by this fraction of an eighth (0 = straight).
    void swing(double amount) { swing_ = amount; }
    void note(double beat, double beats, Instrument inst, float pitch, float velocity = 0.8f,
              float pan = 0.0f);
    Song& song() { return song_; }
    // Sorts the notes and hands the song over.
    std::shared_ptr<const Song> finish();

  private:
    double swung(double beat) const;
    Song song_;
    double framesPerBeat_;
    double swing_ = 0;
};

// A clip that renders the song while it plays; looping continues into the next pass, so notes
// ringing over the end carry on into the start.
eng::ClipPtr streamedClip(std::shared_ptr<const Song> song);

}  // namespace game::synth
