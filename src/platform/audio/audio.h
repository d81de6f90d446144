#pragma once
// Background music and sound effects through SDL_mixer. Main thread only.
//
// Audio is optional: when the device cannot open (no driver, no sound card) every call is
// a harmless no-op that still remembers volumes and pause state. A file that cannot be found
// or decoded is reported once per name and plays nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace tw {

class Audio {
 public:
  /// Id of a playing effect; 0 means "nothing is playing" (missing file, no device, no channel).
  using EffectId = std::uint32_t;

  static Audio& instance();

  /// Opens the device if not yet tried (done lazily by every call that needs it).
  /// Returns whether audio is usable. A failure is reported once and not retried.
  bool open();
  /// Stops everything, frees every sound and closes the device; a later call opens it again.
  void close();
  bool isAvailable() const { return open_; }

  // Background music: one piece at a time; a new one replaces the old.
  void playBackgroundMusic(const std::string& file, bool loop = true);
  void stopBackgroundMusic();
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  bool isBackgroundMusicPlaying() const;  // true while playing or paused
  const std::string& currentMusic() const { return musicName_; }
  void preloadBackgroundMusic(const std::string& file);

  // Effects: several at once on mixer channels.
  EffectId playEffect(const std::string& file, bool loop = false);
  void stopEffect(EffectId id);  // a finished or stale id is ignored
  void stopAllEffects();
  void pauseAllEffects();
  void resumeAllEffects();
  bool isEffectPlaying(EffectId id) const;
  void preloadEffect(const std::string& file);
  void unloadEffect(const std::string& file);

  // Volumes 0..1 (clamped; NaN is ignored). Kept when audio is unavailable.
  void setMusicVolume(float volume);
  float musicVolume() const { return musicVolume_; }
  void setEffectsVolume(float volume);
  float effectsVolume() const { return effectsVolume_; }

  /// Maps a resource name to a file path ("" when not found). Default: the files module's
  /// search path.
  void setResolver(std::function<std::string(const std::string&)> resolver);
  /// Receives every report (missing file, device failure). Default: stderr.
  void setNoticeHandler(std::function<void(const std::string&)> handler);
  /// Forgets which names were already reported (tests).
  void resetReports() { reported_.clear(); }

 private:
  Audio();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  Mix_Chunk* chunkFor(const std::string& file);
  Mix_Music* musicFor(const std::string& file);
  std::string resolve(const std::string& file) const;
  void reportOnce(const std::string& key, const std::string& message);
  void applyEffectsVolume();

  bool open_ = false;
  bool triedOpen_ = false;
  bool ownsSubsystem_ = false;
  float musicVolume_ = 0.8f;   // the client's start-up volumes
  float effectsVolume_ = 1.0f;
  bool musicPaused_ = false;
  std::string musicName_;
  Mix_Music* music_ = nullptr;
  std::string preloadedMusicName_;
  Mix_Music* preloadedMusic_ = nullptr;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  std::vector<EffectId> channelOwner_;  // effect id last started on each channel
  EffectId nextId_ = 1;
  std::unordered_set<std::string> reported_;
  std::function<std::string(const std::string&)> resolver_;
  std::function<void(const std::string&)> notice_;
};

}  // namespace tw
