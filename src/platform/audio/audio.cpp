/*
 * Plays one piece of music and a number of effects at once over SDL_mixer. A play or preload call
 * first makes sure the device is open, then turns the file name into a loaded handle through
 * musicFor or chunkFor. Effect chunks stay cached by name until unloaded or closed, while a music
 * handle is freed when its piece is stopped. A started effect gets an id recorded against its
 * channel, and later stop and query calls look it up there.
 */
#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/sys/files.h"

namespace tw {
namespace {

constexpr int kChannels = 32;

// MIX_MAX_VOLUME is 128, so a volume of 0.8 becomes 102.4 and is rounded to 102.
int mixerVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

float clampVolume(float v, float previous) {
  // std::clamp would let NaN through, since its comparisons would both be false.
  if (std::isnan(v)) return previous;
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

Audio& Audio::instance() {
  static Audio audio;
  return audio;
}

Audio::Audio()
    : resolver_([](const std::string& name) { return Files::instance().resolve(name); }),
      notice_([](const std::string& m) { std::fprintf(stderr, "[audio] %s\n", m.c_str()); }) {}

Audio::~Audio() {
  // The process is ending: SDL may already be shut down, so only drop what we own if open.
  if (open_) close();
}

bool Audio::open() {
  if (open_) return true;
  // A failed try is remembered, so later calls do not go to the driver again until close() clears
  // the flag.
  if (triedOpen_) return false;
  triedOpen_ = true;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      reportOnce("#device", std::string("audio unavailable: ") + SDL_GetError());
      return false;
    }
    // Only a subsystem started here is shut down again; one that was already running is left
    // alone.
    ownsSubsystem_ = true;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    reportOnce("#device", std::string("audio unavailable: ") + Mix_GetError());
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    return false;
  }
  Mix_AllocateChannels(kChannels);
  channelOwner_.assign(kChannels, 0);
  open_ = true;
  // Volumes set while the device was closed were only stored, so they reach the mixer here.
  Mix_VolumeMusic(mixerVolume(musicVolume_));
  applyEffectsVolume();
  return true;
}

void Audio::close() {
  if (open_) {
    // Playback stops first, then the sounds are freed, and the device closes last, because the
    // mixer must still be open when its sounds are freed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    if (music_) Mix_FreeMusic(music_);
    if (preloadedMusic_) Mix_FreeMusic(preloadedMusic_);
    Mix_CloseAudio();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  // Volumes, nextId_ and reported_ survive, so an effect that failed to load is still skipped
  // after reopening.
  chunks_.clear();
  music_ = nullptr;
  preloadedMusic_ = nullptr;
  preloadedMusicName_.clear();
  musicName_.clear();
  musicPaused_ = false;
  channelOwner_.clear();
  open_ = false;
  triedOpen_ = false;
  ownsSubsystem_ = false;
}

std::string Audio::resolve(const std::string& file) const {
  return resolver_ ? resolver_(file) : file;
}

void Audio::reportOnce(const std::string& key, const std::string& message) {
  // The set doubles as a list of bad names: chunkFor does not try to load a name found in it.
  if (!reported_.insert(key).second) return;
  if (notice_) notice_(message);
}

void Audio::setResolver(std::function<std::string(const std::string&)> resolver) {
  resolver_ = std::move(resolver);
}

void Audio::setNoticeHandler(std::function<void(const std::string&)> handler) {
  notice_ = std::move(handler);
}

// ---- music ----

Mix_Music* Audio::musicFor(const std::string& file) {
  if (file.empty()) return nullptr;
  if (preloadedMusic_ && preloadedMusicName_ == file) {
    // The caller takes over the handle, so the slot is emptied; otherwise the same music could be
    // freed twice.
    Mix_Music* m = preloadedMusic_;
    preloadedMusic_ = nullptr;
    preloadedMusicName_.clear();
    return m;
  }
  const std::string path = resolve(file);
  if (path.empty()) {
    reportOnce(file, "music file not found: " + file);
    return nullptr;
  }
  Mix_Music* m = Mix_LoadMUS(path.c_str());
  if (!m) reportOnce(file, "cannot load music " + file + ": " + Mix_GetError());
  return m;
}

void Audio::preloadBackgroundMusic(const std::string& file) {
  if (!open() || file.empty() || file == preloadedMusicName_) return;
  if (preloadedMusic_) Mix_FreeMusic(preloadedMusic_);
  preloadedMusic_ = nullptr;
  preloadedMusicName_.clear();
  if (Mix_Music* m = musicFor(file)) {
    preloadedMusic_ = m;
    preloadedMusicName_ = file;
  }
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
  // The old piece is stopped and freed even when the new one then fails, which leaves silence and
  // an empty currentMusic().
  stopBackgroundMusic();
  if (!open()) return;
  Mix_Music* m = musicFor(file);
  if (!m) return;
  music_ = m;
  musicName_ = file;
  // For music the number counts plays, so 1 plays once; in playEffect it counts repeats, so 0
  // plays once.
  if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
    reportOnce(file, "cannot play music " + file + ": " + Mix_GetError());
    Mix_FreeMusic(m);
    music_ = nullptr;
    musicName_.clear();
    return;
  }
  Mix_VolumeMusic(mixerVolume(musicVolume_));
}

void Audio::stopBackgroundMusic() {
  musicPaused_ = false;
  if (!open_) return;
  if (music_) {
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }
  musicName_.clear();
}

void Audio::pauseBackgroundMusic() {
  if (!open_ || !music_) return;
  Mix_PauseMusic();
  musicPaused_ = true;
}

void Audio::resumeBackgroundMusic() {
  if (!open_ || !music_) return;
  Mix_ResumeMusic();
  musicPaused_ = false;
}

bool Audio::isBackgroundMusicPlaying() const {
  if (!open_ || !music_) return false;
  return Mix_PlayingMusic() != 0;
}

// ---- effects ----

Mix_Chunk* Audio::chunkFor(const std::string& file) {
  if (file.empty()) return nullptr;
  if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
  if (reported_.count(file)) return nullptr;  // known bad: don't hit the disk again
  const std::string path = resolve(file);
  if (path.empty()) {
    reportOnce(file, "sound file not found: " + file);
    return nullptr;
  }
  Mix_Chunk* c = Mix_LoadWAV(path.c_str());
  if (!c) {
    reportOnce(file, "cannot load sound " + file + ": " + Mix_GetError());
    return nullptr;
  }
  chunks_.emplace(file, c);
  return c;
}

void Audio::preloadEffect(const std::string& file) {
  if (open()) chunkFor(file);
}

void Audio::unloadEffect(const std::string& file) {
  auto it = chunks_.find(file);
  if (it == chunks_.end()) return;
  Mix_FreeChunk(it->second);  // halts the channels still playing it
  chunks_.erase(it);
}

Audio::EffectId Audio::playEffect(const std::string& file, bool loop) {
  if (!open()) return 0;
  Mix_Chunk* c = chunkFor(file);
  if (!c) return 0;
  const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (ch < 0 || ch >= static_cast<int>(channelOwner_.size())) return 0;  // every channel busy
  Mix_Volume(ch, mixerVolume(effectsVolume_));
  EffectId id = nextId_++;
  // The counter skips 0 when it wraps, so the id after 4294967295 is 1.
  if (nextId_ == 0) nextId_ = 1;
  channelOwner_[static_cast<size_t>(ch)] = id;
  return id;
}

// An id is not cleared when its effect ends by itself, only overwritten by the next one on that
// channel. If effect 7 ended and effect 9 now uses its channel, 7 matches nothing and 9 plays on.
void Audio::stopEffect(EffectId id) {
  if (!open_ || id == 0) return;
  for (size_t ch = 0; ch < channelOwner_.size(); ++ch) {
    if (channelOwner_[ch] == id) {
      Mix_HaltChannel(static_cast<int>(ch));
      channelOwner_[ch] = 0;
      return;
    }
  }
}

// A finished effect's id may still stand in the table, so after a match the mixer has to be asked;
// a paused effect counts as playing.
bool Audio::isEffectPlaying(EffectId id) const {
  if (!open_ || id == 0) return false;
  for (size_t ch = 0; ch < channelOwner_.size(); ++ch)
    if (channelOwner_[ch] == id) return Mix_Playing(static_cast<int>(ch)) != 0;
  return false;
}

void Audio::stopAllEffects() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  std::fill(channelOwner_.begin(), channelOwner_.end(), 0);
}

void Audio::pauseAllEffects() {
  if (open_) Mix_Pause(-1);
}

void Audio::resumeAllEffects() {
  if (open_) Mix_Resume(-1);
}

// ---- volumes ----

void Audio::setMusicVolume(float volume) {
  musicVolume_ = clampVolume(volume, musicVolume_);
  if (open_) Mix_VolumeMusic(mixerVolume(musicVolume_));
}

void Audio::setEffectsVolume(float volume) {
  effectsVolume_ = clampVolume(volume, effectsVolume_);
  applyEffectsVolume();
}

void Audio::applyEffectsVolume() {
  // Channel -1 means all of them, so effects already playing change too.
  if (open_) Mix_Volume(-1, mixerVolume(effectsVolume_));
}

}  // namespace tw
