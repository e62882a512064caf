/*
 * Plays MIDI songs into a sink, placing each event on its exact audio frame. Render alternates
 * between Dispatch, which sends what is due at now_, and rendering sound up to the next due frame.
 * cur_ is the song being played and next_ a queued change that takes over at nextStart_. The
 * control calls change these two runs and work from the same clock, which only Render advances
 * here.
 */
#include "platform/detail/sequencer.h"

#include <algorithm>
#include <cmath>

namespace plat {

// Rounds to the nearest frame: at 44100 frames per second, 500000 microseconds is frame 22050.
uint64_t Sequencer::FramesOf(double micros) const { return static_cast<uint64_t>(std::llround(micros * rate_ / 1e6)); }

void Sequencer::Send(uint8_t status, uint8_t d1, uint8_t d2) {
  const uint8_t kind = status & 0xF0;
  const int ch = status & 0x0F;
  // Records which notes sound on each channel so that ReleaseNotes can end them. A note-on with
  // velocity 0 counts as a note-off, as MIDI defines it.
  if (kind == 0x90 && d2 > 0) held_[ch].set(d1);
  else if (kind == 0x80 || kind == 0x90) held_[ch].reset(d1);
  sink_->Message(status, d1, d2);
}

void Sequencer::ReleaseNotes() {
  for (int ch = 0; ch < 16; ++ch) {
    if (held_[ch].none()) continue;
    for (int note = 0; note < 128; ++note) {
      if (held_[ch].test(note)) sink_->Message(static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(note), 0);
    }
    held_[ch].reset();
  }
}

void Sequencer::ResetChannels(bool cutSound) {
  // Notes are released first, and the controller reset comes before volume and pan so that it
  // cannot undo them. The last message centres the pitch wheel.
  ReleaseNotes();
  for (int ch = 0; ch < 16; ++ch) {
    const auto cc = static_cast<uint8_t>(0xB0 | ch);
    if (cutSound) sink_->Message(cc, 120, 0);  // all sound off
    sink_->Message(cc, 123, 0);                // all notes off
    sink_->Message(cc, 121, 0);                // reset controllers
    sink_->Message(cc, 7, 100);
    sink_->Message(cc, 10, 64);
    sink_->Message(static_cast<uint8_t>(0xC0 | ch), 0, 0);
    sink_->Message(static_cast<uint8_t>(0xE0 | ch), 0x00, 0x40);
  }
}

// repeats counts the passes after the first, so 0 plays the song once.
void Sequencer::Start(const MidiFile* song, uint32_t repeats) { cur_ = Run{song, now_, repeats, 0}; }

void Sequencer::PlayNow(const MidiFile* song, uint32_t repeats) {
  if (!song) return;
  next_ = Run{};  // a new primary piece cancels a queued change
  if (cur_.song) ResetChannels(true);
  Start(song, repeats);
  Dispatch();
}

void Sequencer::Transition(const MidiFile* song, uint32_t repeats) {
  if (!song) return;
  if (!cur_.song) {
    next_ = Run{};
    Start(song, repeats);
    Dispatch();
    return;
  }
  next_ = Run{song, 0, repeats, 0};
  nextStart_ = NextBarFrame();
  Dispatch();
}

void Sequencer::Stop(const MidiFile* song) {
  // Null stops everything. Stopping only the current song leaves a different queued one in place,
  // and it still starts at nextStart_.
  if (!song || next_.song == song) next_ = Run{};
  if (cur_.song && (!song || cur_.song == song)) {
    ResetChannels(true);
    cur_ = Run{};
  }
}

uint64_t Sequencer::NextBarFrame() const {
  const uint64_t rel = now_ - cur_.start;
  const MidiFile& song = *cur_.song;
  // From the bar line before the one holding the current frame (against rounding) onward.
  uint64_t t = song.BarAtOrBefore(song.MicrosToTick(static_cast<double>(rel) * 1e6 / rate_));
  // Steps back one more bar, since converting frames to ticks may round past a line whose frame is
  // still ahead.
  t = song.BarAtOrBefore(t > 0 ? t - 1 : 0);
  for (; t < song.endTick; t = song.BarAfter(t)) {
    const uint64_t f = FramesOf(song.TickToMicros(t));
    if (f > rel) return cur_.start + f;  // a bar line at this very frame has begun already
  }
  return cur_.start + FramesOf(song.endMicros);  // the end of the pass is a bar line too
}

uint64_t Sequencer::NextDueFrame() const {
  const auto& events = cur_.song->events;
  if (cur_.cursor < events.size()) return cur_.start + FramesOf(events[cur_.cursor].micros);
  return cur_.start + FramesOf(cur_.song->endMicros);
}

void Sequencer::Dispatch() {
  for (;;) {
    // Checked before the events, so at the changeover frame the old song sends nothing more.
    if (next_.song && nextStart_ <= now_) {
      ResetChannels(false);
      Start(next_.song, next_.passesLeft);
      next_ = Run{};
    }
    if (!cur_.song) return;
    const auto& events = cur_.song->events;
    while (cur_.cursor < events.size() && cur_.start + FramesOf(events[cur_.cursor].micros) <= now_) {
      const MidiEvent& e = events[cur_.cursor++];
      Send(e.status, e.data1, e.data2);
    }
    if (cur_.cursor < events.size()) return;
    const uint64_t length = FramesOf(cur_.song->endMicros);
    if (cur_.start + length > now_) return;
    // The length test stops a zero-length song from wrapping forever at the same frame.
    if (cur_.passesLeft > 0 && length > 0) {  // wrap to the next pass
      --cur_.passesLeft;
      // Advancing by the length, not to now_, keeps passes from drifting.
      cur_.start += length;
      cur_.cursor = 0;
      ReleaseNotes();
      continue;
    }
    ResetChannels(false);
    cur_ = Run{};
    // A change queued for the end of the piece starts now.
    if (next_.song) nextStart_ = now_;
    else return;
  }
}

void Sequencer::Render(float* out, int frames) {
  int done = 0;
  for (;;) {
    // Also runs once after the last frame, so events due right at the buffer's end are sent before
    // returning.
    Dispatch();
    if (done >= frames) return;
    uint64_t until = now_ + static_cast<uint64_t>(frames - done);
    if (next_.song) until = std::min(until, nextStart_);
    if (cur_.song) until = std::min(until, NextDueFrame());
    // Always at least 1, because Dispatch leaves nothing due at now_. With 512 frames asked and an
    // event at frame 100, the sink renders 100, the event is sent, and 412 remain.
    const int n = static_cast<int>(until - now_);
    // Each frame takes two floats in the buffer, hence the doubled offset.
    if (n > 0) sink_->Render(out + static_cast<size_t>(done) * 2, n);
    done += n;
    now_ = until;
  }
}

}  // namespace plat
