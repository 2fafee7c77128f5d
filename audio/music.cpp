/*
 * Composes five background songs as lists of notes and synthesizes a wind and birdsong ambience.
 * Each song function lays its accompaniment bar by bar, sets the mix on the builder's song and
 * returns the finished result; four of them also run a random-walk melody over the same chords.
 * Harmony is handled as scale degrees, which Key turns into MIDI pitches just before a note is
 * added. Fixed random seeds make each build of a song repeat the same notes. The ambience is not
 * composed but computed frame by frame as it is streamed.
 */
#include "audio/music.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/dsp.h"

namespace game::music {

using eng::dsp::Rng;
using synth::Instrument;
using synth::SongBuilder;

namespace {

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// Semitones above the key's root of a scale degree (degrees may be negative or above 7).
int semis(const int* scale, int degree) {
    // Division rounded down, so the index below stays in 0 to 6 for negative degrees too. Degree
    // -1 gives octave -1 and index 6, which in major is 11 - 12 = -1 semitone.
    const int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    return scale[degree - oct * 7] + 12 * oct;
}

// Compares degrees within one octave, so a chord tone counts in any register. The second modulo
// lifts negative remainders: degree 1 over root 4 gives -3, then 4, the chord's fifth.
bool isChordTone(int degree, int chordRoot, bool seventh) {
    const int d = ((degree - chordRoot) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4 || (seventh && d == 6);
}

// Does not own the scale, which must have seven entries and outlive the key; the songs pass the
// constant tables above.
struct Key {
    int root;  // MIDI note of degree 0
    const int* scale;
    // With root 60 in major, degree 4 gives 67 and degree -7 gives 48.
    float pitch(int degree) const { return float(root + semis(scale, degree)); }
};

// Lays a drum or rhythm pattern: one character per step; 'x' accented, 'o' normal, '-' soft.
void pattern(SongBuilder& b, double barBeat, const char* steps, double stepBeats, Instrument inst,
             float velocity, float pan = 0, float pitch = 60) {
    for (int i = 0; steps[i]; ++i) {
        const char c = steps[i];
        // A rest still takes up its step, because the beat is computed from i.
        if (c == '.') continue;
        // At velocity 0.5 the three strengths are 0.5, 0.375 and 0.225. Any character other than
        // 'x', 'o' and '.' plays as soft.
        const float v = c == 'x' ? velocity : c == 'o' ? velocity * 0.75f : velocity * 0.45f;
        b.note(barBeat + i * stepBeats, stepBeats, inst, pitch, v, pan);
    }
}

// A melody over `chords` (one chord root degree per bar), in phrases of two bars: A A' B A'',
// where the primes replay the rhythm and shape of A re-fitted to the bars' chords and the last
// phrase comes home to the tonic.
struct MelodyStyle {
    Instrument inst;
    // Both ends are included. Degree 7 is the root one octave above the key's own.
    int low, high;  // degree range
    int beatsPerBar;
    std::vector<std::vector<double>> rhythms;  // two-bar rhythms; negative lengths are rests
    float velocity = 0.7f;
    float pan = 0;
    bool sevenths = false;
    // Share of a note's length that sounds; the rest is a gap before the next note.
    double legato = 0.9;
};

struct Phrase {
    std::vector<double> rhythm;
    // Runs parallel to rhythm, with an entry for rests as well, so one index serves both. A rest's
    // move is not applied.
    std::vector<int> moves;  // scale steps between successive notes
};

Phrase makePhrase(Rng& rng, const MelodyStyle& st) {
    Phrase p;
    // Needs at least one rhythm in the style.
    p.rhythm = st.rhythms[size_t(rng.range(0, int(st.rhythms.size())))];
    int dir = rng.uniform() < 0.5f ? 1 : -1;
    for (size_t i = 0; i < p.rhythm.size(); ++i) {
        // The direction tends to persist and turns about one time in three, which gives runs
        // rather than jitter.
        if (rng.uniform() < 0.35f) dir = -dir;
        const float r = rng.uniform();
        // Mostly steps: about 55% move one degree, 25% two, 12% repeat the note and 8% leap three.
        const int size = r < 0.55f ? 1 : r < 0.8f ? 2 : r < 0.92f ? 0 : 3;
        p.moves.push_back(dir * size);
    }
    return p;
}

// Walks the phrase's moves from `degree` and pulls the important notes onto the current chord, so
// the same phrase comes out differently over other chords. `degree` is updated in place, which
// lets the next phrase continue from the last note. `startBeat` must be the beat where `firstBar`
// begins.
void playPhrase(SongBuilder& b, const Phrase& p, const MelodyStyle& st, const Key& key,
                double startBeat, const std::vector<int>& barChords, int firstBar, int& degree,
                bool resolve, Rng& rng) {
    double beat = 0;
    const double total = 2.0 * st.beatsPerBar;
    for (size_t i = 0; i < p.rhythm.size(); ++i) {
        const double len = std::fabs(p.rhythm[i]);
        if (p.rhythm[i] < 0) {
            beat += len;
            continue;
        }
        // A phrase spans two bars, so the chord may change midway: in 4/4, beat 5 falls in
        // firstBar + 1.
        const int bar = firstBar + int(beat / st.beatsPerBar);
        const int chord = barChords[size_t(bar) % barChords.size()];
        const double inBar = std::fmod(beat, double(st.beatsPerBar));
        // Strong beats are 0 and 2 in 4/4, and only 0 in 3/4. Half-beat positions never qualify.
        const bool strong = std::fabs(inBar - std::round(inBar)) < 1e-6 &&
                            (int(std::round(inBar)) % (st.beatsPerBar == 3 ? 3 : 2) == 0);
        int target = degree + p.moves[i];
        // A move that would leave the range is turned back instead: with high 16, degree 15 and a
        // move of 3, the target is 12, not 18.
        if (target > st.high) target = degree - std::abs(p.moves[i]);
        if (target < st.low) target = degree + std::abs(p.moves[i]);
        // A note that reaches the end of the two bars is also last, even if a rest follows it in
        // the rhythm.
        const bool last = i + 1 == p.rhythm.size() || beat + len >= total - 1e-6;
        // Other notes keep their walked degree and serve as passing tones between the chord tones.
        if (strong || len >= 1.5 || last) {
            // Nearest chord tone (the tonic to close the melody).
            int best = target, bestDist = 99;
            // Scans upward and replaces only on a smaller distance, so a tie goes to the lower
            // degree: over root 0 with low 7, target 8 becomes 7 rather than 9. If nothing in
            // range fits, the target stays as it was.
            for (int d = target - 3; d <= target + 3; ++d) {
                if (d < st.low || d > st.high) continue;
                const bool ok =
                    (resolve && last) ? ((d % 7 + 7) % 7 == 0) : isChordTone(d, chord, st.sevenths);
                if (ok && std::abs(d - target) < bestDist)
                    best = d, bestDist = std::abs(d - target);
            }
            target = best;
        }
        // Keeps the degree in range even where turning the move back overshot the other end.
        degree = std::clamp(target, st.low, st.high);
        // Weak notes get 0.8 to 0.9 of the velocity. A strong note draws no random number, so
        // changing which notes are strong alters everything drawn after it.
        const float accent = strong ? 1.0f : 0.8f + 0.1f * rng.uniform();
        b.note(startBeat + beat, len * st.legato, st.inst, key.pitch(degree), st.velocity * accent,
               st.pan);
        // Advances by the full length, not the legato-shortened one, so the rhythm stays on the
        // grid.
        beat += len;
    }
}

// Works in sections of eight bars, each with two new phrases laid out as A A B A. `barChords` is
// indexed from the melody's first bar, not the song's, and `bars` should be even because each
// phrase fills two.
void melody(SongBuilder& b, Rng& rng, const MelodyStyle& st, const Key& key, double startBeat,
            int bars, const std::vector<int>& barChords) {
    // Begins mid-range; with 7 to 16 that is degree 11.
    int degree = (st.low + st.high) / 2;
    for (int section = 0; section * 8 < bars; ++section) {
        const Phrase a = makePhrase(rng, st);
        const Phrase bPhrase = makePhrase(rng, st);
        const Phrase* order[4] = {&a, &a, &bPhrase, &a};
        for (int k = 0; k < 4; ++k) {
            const int bar = section * 8 + k * 2;
            // Cuts a section short when the bars run out: with 12 bars, the second section plays
            // only its first two phrases.
            if (bar >= bars) break;
            // The phrase that ends the melody resolves as well, even when it is not the fourth of
            // its section.
            playPhrase(b, *order[k], st, key, startBeat + bar * st.beatsPerBar, barChords, bar,
                       degree, k == 3 || bar + 2 >= bars, rng);
        }
    }
}

// Repeats the progression to cover `bars` entries, so the progression must not be empty.
std::vector<int> perBar(const std::vector<int>& progression, int bars) {
    std::vector<int> out;
    for (int i = 0; i < bars; ++i) out.push_back(progression[size_t(i) % progression.size()]);
    return out;
}

// Raises the root by octaves until it reaches lowDegree, then stacks every other scale degree on
// it. A root already above lowDegree is not lowered.
void chordNotes(SongBuilder& b, const Key& key, int chord, double beat, double len, Instrument inst,
                float vel, int lowDegree, bool seventh, float spread = 0.3f) {
    // Voice the chord close above lowDegree.
    int base = chord;
    while (base < lowDegree) base += 7;
    const int tones[4] = {0, 2, 4, 6};
    const int count = seventh ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        // Spreads the tones from left to right: a triad with spread 0.3 sits at -0.3, 0 and 0.3.
        const float pan = (float(i) / float(count - 1) - 0.5f) * 2.0f * spread;
        b.note(beat, len, inst, key.pitch(base + tones[i]), vel, pan);
    }
}

// 1: bright pop ride. C major, 112 BPM, I-V-vi-IV.
std::shared_ptr<const synth::Song> sunny() {
    const int bars = 16;
    SongBuilder b("BG_Music1", 112, bars * 4);
    Key key{60, kMajor};
    // A fixed seed; another value, or an extra draw before the melody, would change the tune.
    Rng rng(101);
    const auto chords = perBar({0, 4, 5, 3}, bars);
    for (int bar = 0; bar < bars; ++bar) {
        const double t = bar * 4.0;
        const int c = chords[size_t(bar)];
        // Bass: root eighths, octave on the off-beats.
        for (int e = 0; e < 8; ++e)
            b.note(t + e * 0.5, 0.45, Instrument::Bass, key.pitch(c - 14 + (e % 2 ? 7 : 0)),
                   e % 2 ? 0.55f : 0.75f);
        // Plucked arpeggio up and down the chord.
        const int arp[8] = {0, 2, 4, 7, 4, 2, 0, 2};
        // The -7 and +7 cancel, leaving c + arp[e], with chords above degree 3 dropped an octave.
        // The roots 0, 4, 5, 3 thus start at 0, -3, -2 and 3, close together.
        for (int e = 0; e < 8; ++e)
            b.note(t + e * 0.5, 0.5, Instrument::Pluck,
                   key.pitch(c - 7 + arp[e] + (c > 3 ? -7 : 0) + 7), 0.55f, e % 2 ? 0.4f : -0.4f);
        // Sixteen steps of a quarter beat fill the four-beat bar.
        pattern(b, t, "x.....x.x.......", 0.25, Instrument::Kick, 0.9f);
        pattern(b, t, "....x.......x...", 0.25, Instrument::Snare, 0.6f, 0.1f);
        pattern(b, t, "x.o.x.o.x.o.x.oo", 0.25, Instrument::HatClosed, 0.35f, -0.2f);
        // A snare fill on the last beat of every fourth bar, added on top of the regular pattern.
        if (bar % 4 == 3) pattern(b, t, "............-o-x", 0.25, Instrument::Snare, 0.5f, 0.1f);
    }
    MelodyStyle st{Instrument::Lead,
                   7,
                   16,
                   4,
                   {{1, 0.5, 0.5, 1, 1, 1.5, 0.5, 2},
                    {0.5, 0.5, 1, 0.5, 0.5, 1, 2, -2},
                    {1.5, 0.5, 1, 1, 0.5, 0.5, 0.5, 0.5, 2},
                    {1, 1, 0.5, 0.5, 1, 3, -1}}};
    st.velocity = 0.55f;
    st.pan = 0.1f;
    // Enters at beat 16, after four bars of accompaniment. The chord list is cut by the same four
    // bars so that melody and harmony stay aligned; change these numbers together.
    melody(b, rng, st, key, 16, bars - 4, std::vector<int>(chords.begin() + 4, chords.end()));
    // Must be a reference, so that the settings below reach the song that finish() returns.
    auto& s = b.song();
    s.level[size_t(Instrument::Lead)] = 0.35f;
    s.level[size_t(Instrument::Pluck)] = 0.5f;
    s.level[size_t(Instrument::Bass)] = 0.55f;
    s.level[size_t(Instrument::Kick)] = 0.8f;
    s.level[size_t(Instrument::Snare)] = 0.45f;
    s.level[size_t(Instrument::HatClosed)] = 0.3f;
    s.send[size_t(Instrument::Lead)] = 0.25f;
    s.send[size_t(Instrument::Pluck)] = 0.3f;
    s.send[size_t(Instrument::Snare)] = 0.15f;
    s.masterGain = 0.65f;
    return b.finish();
}

// 2: laid-back electric piano with swing. F major sevenths, 82 BPM.
std::shared_ptr<const synth::Song> lofi() {
    const int bars = 12;
    SongBuilder b("BG_Music2", 82, bars * 4);
    b.swing(0.33);
    Key key{53, kMajor};
    Rng rng(202);
    // One chord per bar: I, vi, ii, V.
    const auto chords = perBar({0, 5, 1, 4}, bars);
    for (int bar = 0; bar < bars; ++bar) {
        const double t = bar * 4.0;
        const int c = chords[size_t(bar)];
        // From degree 2 up, roots 0 and 1 rise to 7 and 8 while 4 and 5 stay, which keeps the
        // chord changes close.
        chordNotes(b, key, c, t, 1.4, Instrument::EPiano, 0.55f, 2, true);
        chordNotes(b, key, c, t + 1.5, 0.4, Instrument::EPiano, 0.35f, 2, true);
        chordNotes(b, key, c, t + 3.0, 0.9, Instrument::EPiano, 0.4f, 2, true);
        b.note(t, 1.5, Instrument::Bass, key.pitch(c - 7), 0.6f);
        // The fifth of the chord, leading back to the root on the last beat.
        b.note(t + 2.5, 0.5, Instrument::Bass, key.pitch(c - 7 + 4), 0.45f);
        b.note(t + 3.0, 0.9, Instrument::Bass, key.pitch(c - 7), 0.5f);
        pattern(b, t, "x......x..x.....", 0.25, Instrument::Kick, 0.8f);
        pattern(b, t, "....x.......x...", 0.25, Instrument::Snare, 0.45f);
        pattern(b, t, "o.-.o.-.o.-.o.-o", 0.25, Instrument::HatClosed, 0.3f, 0.25f);
    }
    MelodyStyle st{Instrument::Bell,
                   7,
                   14,
                   4,
                   {{1.5, 0.5, 2, -1, 1, 1, 1},
                    {-1, 1, 0.5, 0.5, 1, 3, -1},
                    {2, 1, 1, 1.5, 0.5, -2},
                    {-0.5, 0.5, 0.5, 0.5, 2, 1, 1, -2}}};
    st.velocity = 0.5f;
    st.pan = -0.15f;
    // Lets long and strong melody notes rest on the seventh, which the chords above also contain.
    st.sevenths = true;
    // Two bars of introduction. Dropping two chords matters here: the melody's first bar falls on
    // chord 1, not 0.
    melody(b, rng, st, key, 8, bars - 2, std::vector<int>(chords.begin() + 2, chords.end()));
    auto& s = b.song();
    s.level[size_t(Instrument::EPiano)] = 0.32f;
    s.level[size_t(Instrument::Bell)] = 0.3f;
    s.level[size_t(Instrument::Bass)] = 0.6f;
    s.level[size_t(Instrument::Kick)] = 0.75f;
    s.level[size_t(Instrument::Snare)] = 0.4f;
    s.level[size_t(Instrument::HatClosed)] = 0.22f;
    s.send[size_t(Instrument::EPiano)] = 0.35f;
    s.send[size_t(Instrument::Bell)] = 0.45f;
    s.send[size_t(Instrument::Snare)] = 0.2f;
    s.roomSize = 0.6f;
    s.damping = 0.5f;
    s.masterGain = 0.58f;
    return b.finish();
}

// 3: driving minor rock. A minor, 138 BPM, i-VI-III-VII.
std::shared_ptr<const synth::Song> rush() {
    const int bars = 16;
    SongBuilder b("BG_Music3", 138, bars * 4);
    Key key{57, kMinor};
    Rng rng(303);
    const auto chords = perBar({0, 5, 2, 6}, bars);
    for (int bar = 0; bar < bars; ++bar) {
        const double t = bar * 4.0;
        const int c = chords[size_t(bar)];
        for (int e = 0; e < 8; ++e)
            b.note(t + e * 0.5, 0.4, Instrument::Bass, key.pitch(c - 14),
                   e % 4 == 0 ? 0.9f : 0.65f);
        const int arp[4] = {0, 2, 4, 2};
        int base = c;
        while (base < 3) base += 7;
        // Sixteenth notes that alternate between the sides, with the four-note figure an octave
        // higher in the second half of the bar.
        for (int s = 0; s < 16; ++s)
            b.note(t + s * 0.25, 0.25, Instrument::Pluck,
                   key.pitch(base + arp[s % 4] + (s >= 8 ? 7 : 0)), s % 4 == 0 ? 0.6f : 0.4f,
                   s % 2 ? 0.5f : -0.5f);
        pattern(b, t, "x...x...x...x..o", 0.25, Instrument::Kick, 0.95f);
        pattern(b, t, "....x.......x...", 0.25, Instrument::Snare, 0.75f);
        pattern(b, t, "x-o-x-o-x-o-x-o-", 0.25, Instrument::HatClosed, 0.35f, 0.3f);
        pattern(b, t, "..o...o...o...o.", 0.25, Instrument::HatOpen, 0.15f, -0.3f);
        // A fill over the second half of every eighth bar.
        if (bar % 8 == 7) pattern(b, t, "........o-o-xoxx", 0.25, Instrument::Snare, 0.6f);
    }
    MelodyStyle st{Instrument::Brass,
                   7,
                   15,
                   4,
                   {{0.5, 0.5, 1, 0.5, 0.5, 1, 0.5, 0.5, 0.5, 0.5, 2},
                    {1, 0.5, 0.5, 1, 1, 0.5, 0.5, 0.5, 0.5, 2, -1},
                    {1.5, 1.5, 1, 1.5, 1.5, 1},
                    {0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1, 2}}};
    st.velocity = 0.6f;
    melody(b, rng, st, key, 16, bars - 4, std::vector<int>(chords.begin() + 4, chords.end()));
    auto& s = b.song();
    s.level[size_t(Instrument::Brass)] = 0.38f;
    s.level[size_t(Instrument::Pluck)] = 0.3f;
    s.level[size_t(Instrument::Bass)] = 0.55f;
    s.level[size_t(Instrument::Kick)] = 0.85f;
    s.level[size_t(Instrument::Snare)] = 0.55f;
    s.level[size_t(Instrument::HatClosed)] = 0.3f;
    s.level[size_t(Instrument::HatOpen)] = 0.25f;
    s.send[size_t(Instrument::Brass)] = 0.25f;
    s.send[size_t(Instrument::Pluck)] = 0.25f;
    s.send[size_t(Instrument::Snare)] = 0.2f;
    s.roomSize = 0.55f;
    s.masterGain = 0.55f;
    return b.finish();
}

// 4: a waltz in the meadow. G major, 3/4 at 120 BPM, marimba over oom-pah-pah.
std::shared_ptr<const synth::Song> meadow() {
    const int bars = 24;
    SongBuilder b("BG_Music4", 120, bars * 3);
    Key key{55, kMajor};
    Rng rng(404);
    const auto chords = perBar({0, 3, 0, 4, 5, 3, 4, 0}, bars);
    for (int bar = 0; bar < bars; ++bar) {
        const double t = bar * 3.0;
        const int c = chords[size_t(bar)];
        // The bass note alternates between the root in even bars and the fifth in odd ones.
        b.note(t, 1.0, Instrument::Pluck, key.pitch(c - 7 + (bar % 2 ? 4 : 0)), 0.75f, -0.1f);
        chordNotes(b, key, c, t + 1, 0.8, Instrument::Pluck, 0.4f, 2, false, 0.5f);
        chordNotes(b, key, c, t + 2, 0.8, Instrument::Pluck, 0.35f, 2, false, 0.5f);
        // Six half-beat steps make up the three-beat bar.
        pattern(b, t, "o-x-o-", 0.5, Instrument::Shaker, 0.3f, 0.4f);
    }
    MelodyStyle st{Instrument::Marimba,
                   7,
                   14,
                   3,
                   {{1, 1, 1, 2, 1},
                    {1.5, 0.5, 1, 1, 1, 1},
                    {0.5, 0.5, 0.5, 0.5, 1, 3},
                    {2, 1, 0.5, 0.5, 0.5, 0.5, 1}}};
    st.velocity = 0.75f;
    st.pan = 0.15f;
    st.legato = 1.0;
    // No introduction: the melody covers all 24 bars as three full sections, so the chords are
    // passed uncut.
    melody(b, rng, st, key, 0, bars, chords);
    auto& s = b.song();
    s.level[size_t(Instrument::Pluck)] = 0.45f;
    s.level[size_t(Instrument::Marimba)] = 0.5f;
    s.level[size_t(Instrument::Shaker)] = 0.25f;
    s.send[size_t(Instrument::Pluck)] = 0.3f;
    s.send[size_t(Instrument::Marimba)] = 0.35f;
    s.roomSize = 0.7f;
    s.masterGain = 0.7f;
    return b.finish();
}

// 5: a calm night. D minor, 72 BPM, pads and bell arpeggios.
std::shared_ptr<const synth::Song> night() {
    const int bars = 8;
    SongBuilder b("BG_Music5", 72, bars * 4);
    Key key{50, kMinor};
    Rng rng(505);
    // Indexed directly by bar, so it needs at least `bars` entries.
    const std::vector<int> chords = {0, 5, 2, 6, 3, 5, 6, 6};
    for (int bar = 0; bar < bars; ++bar) {
        const double t = bar * 4.0;
        const int c = chords[size_t(bar)];
        // Odd bars add the seventh. The pad lasts nearly the whole bar, leaving a short gap before
        // the next chord.
        chordNotes(b, key, c, t, 3.9, Instrument::Pad, 0.5f, 3, bar % 2 == 1, 0.6f);
        b.note(t, 3.8, Instrument::Bass, key.pitch(c - 7), 0.35f);
        // Bell arpeggio: chord tones an octave up, some eighths left out.
        int base = c;
        while (base < 7) base += 7;
        const int arp[8] = {0, 4, 7, 9, 7, 4, 2, 4};
        for (int e = 0; e < 8; ++e) {
            // Drops about a quarter of the notes. A dropped note uses one random number and a
            // played one two, so this threshold also shifts later draws.
            if (rng.uniform() < 0.25f) continue;
            // Each note lasts 1.2 beats but the next can come after 0.5, so the bells overlap.
            b.note(t + e * 0.5, 1.2, Instrument::Bell, key.pitch(base + arp[e]),
                   0.35f + 0.2f * rng.uniform(), e % 2 ? 0.5f : -0.5f);
        }
        pattern(b, t, "x...............", 0.25, Instrument::Kick, 0.35f);
    }
    auto& s = b.song();
    s.level[size_t(Instrument::Pad)] = 0.28f;
    s.level[size_t(Instrument::Bell)] = 0.22f;
    s.level[size_t(Instrument::Bass)] = 0.5f;
    s.level[size_t(Instrument::Kick)] = 0.6f;
    s.send[size_t(Instrument::Pad)] = 0.35f;
    s.send[size_t(Instrument::Bell)] = 0.6f;
    s.roomSize = 0.9f;
    s.damping = 0.25f;
    s.masterGain = 0.36f;
    return b.finish();
}

// Wind through the grass with far-off birds. The wind's slow swells repeat with the loop.
class Ambience : public eng::ClipStream {
  public:
    // Loop length in frames per channel: 24 seconds.
    static constexpr int64_t kLength = 24 * int64_t(eng::kAudioSampleRate);

    // Different seeds keep the left and right noise independent, which makes the wind sound wide.
    Ambience() : rngL_(7), rngR_(11) {
        Rng r(77);
        // Bird calls: a few short rising chirps at fixed places in the loop.
        for (int i = 0; i < 9; ++i) {
            Chirp c;
            // The margin kept free at the end exceeds the longest call, at most 5 * 5000 = 25000
            // frames, so no call is cut by the loop point.
            c.start = int64_t(r.uniform() * float(kLength - 44100));
            c.count = r.range(2, 5);
            c.base = 2600.0f + 1400.0f * r.uniform();
            c.pan = r.bipolar() * 0.8f;
            c.level = 0.025f + 0.025f * r.uniform();
            chirps_.push_back(c);
        }
        // Starting values only; render retunes these two at the next frame divisible by 64.
        lowL_.set(500.0f, 0.7f);
        lowR_.set(500.0f, 0.7f);
        hissL_.set(1800.0f);
        hissR_.set(1800.0f);
    }

    // Fills `frames` interleaved stereo frames starting at absolute frame `first`. Noise, filters
    // and chirp phase carry over from call to call, so consecutive blocks join smoothly.
    void render(int64_t first, float* out, int frames, bool looping) override {
        using eng::dsp::sinTurns;
        for (int i = 0; i < frames; ++i) {
            const int64_t n = first + i;
            const int64_t local = n % kLength;
            const float u = float(local) / float(kLength);  // position in the loop
            // Swells with periods that divide the loop, so the loop joins without a seam.
            const float swell =
                0.55f + 0.25f * sinTurns(u * 3.0f) + 0.15f * sinTurns(u * 7.0f + 0.3f);
            // Retunes the filters once per 64 frames instead of on each one; the swell is far too
            // slow for the difference to be heard. Testing the absolute frame keeps this
            // independent of block size.
            if ((n & 63) == 0) {
                lowL_.set(320.0f + 500.0f * swell, 0.9f);
                lowR_.set(300.0f + 520.0f * (0.55f + 0.25f * sinTurns(u * 3.0f + 0.1f) +
                                             0.15f * sinTurns(u * 5.0f)),
                          0.9f);
            }
            float l = lowL_.bandpass(rngL_.bipolar()) * 0.22f * swell;
            float r = lowR_.bandpass(rngR_.bipolar()) * 0.22f * swell;
            // Leaves rustling: a little soft noise on both sides, swelling with the wind.
            l += hissL_.lowpass(rngL_.bipolar()) * 0.012f * swell;
            r += hissR_.lowpass(rngR_.bipolar()) * 0.012f * swell;
            // Without looping, the birds stay silent once the first pass is over.
            if (looping || n < kLength) {
                for (const Chirp& c : chirps_) {
                    const int64_t d = local - c.start;
                    // A call is `count` slots of 5000 frames. Each slot sounds for its first 2600
                    // frames and is silent for the other 2400.
                    if (d < 0 || d >= c.count * 5000) continue;
                    const int64_t k = d % 5000;
                    if (k >= 2600) continue;
                    const float t = float(k) / float(eng::kAudioSampleRate);
                    // Half a sine wave, zero at both ends, so a chirp starts and stops without a
                    // click.
                    const float env = std::sin(eng::dsp::kPi * float(k) / 2600.0f);
                    // The pitch climbs in a straight line, reaching 1.35 times the base after 0.06
                    // s: 3000 Hz becomes 4050 Hz.
                    const float hz = c.base * (1.0f + 0.35f * t / 0.06f);
                    // Adds up phase frame by frame because the frequency keeps changing;
                    // multiplying time by the current frequency would bend the pitch.
                    chirpPhase_ += hz / float(eng::kAudioSampleRate);
                    const float s = sinTurns(chirpPhase_) * env * env * c.level;
                    // At pan 0.8 the left side gets 0.1 of the chirp and the right 0.9.
                    l += s * (1.0f - c.pan) * 0.5f;
                    r += s * (1.0f + c.pan) * 0.5f;
                }
            }
            out[2 * i] = l;
            out[2 * i + 1] = r;
        }
    }

  private:
    // One bird call: its first frame in the loop, number of chirps, starting pitch in Hz, stereo
    // position and loudness.
    struct Chirp {
        int64_t start;
        int count;
        float base, pan, level;
    };
    std::vector<Chirp> chirps_;
    Rng rngL_, rngR_;
    eng::dsp::Svf lowL_, lowR_;
    eng::dsp::OnePole hissL_, hissR_;
    float chirpPhase_ = 0;
};

}  // namespace

// Composes all five anew on each call, in the order of their names BG_Music1 to BG_Music5.
std::vector<std::shared_ptr<const synth::Song>> backgroundTracks() {
    return {sunny(), lofi(), rush(), meadow(), night()};
}

// The factory builds a separate Ambience each time it is called, so no two streams share noise,
// filter or phase state.
eng::ClipPtr ambienceClip() {
    return eng::AudioClip::streamed("LevelAmbience", 2, Ambience::kLength,
                                    [] { return std::make_unique<Ambience>(); });
}

}  // namespace game::music
