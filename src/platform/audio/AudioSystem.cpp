/*
 * Plays clips on a fixed table of voices, where a slot's index is also its SDL_mixer channel
 * number. Play picks a slot, records the voice and its end time and, when a device is open, starts
 * a converted copy of the clip on that channel. Whether a voice is playing is decided from the
 * engine clock alone, so timing works without a device. The functions share one State, which
 * outlives Shutdown and can be initialized again.
 */
#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/Time.h"
#include "platform/services/Log.h"

namespace pw {
namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

// A default-constructed Voice is a free slot. A finished one keeps its id until the slot is
// halted, which reuse does too.
struct Voice {
    AudioSystem::VoiceId id = 0;  // 0: slot free
    std::uint64_t clipId = 0;
    double start = 0.0;
    double end = 0.0;  // unscaled time at which it stops; infinite for loops
    bool loop = false;
    float volume = 1.f;
    std::string group;
};

// The clip converted to the device format at one playback rate.
struct DeviceChunk {
    // chunk points into this buffer instead of owning a copy, so the bytes must live and stay put
    // as long as the chunk does.
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr;
};

struct State {
    bool initialized = false;
    bool device = false;
    bool openedSubsystem = false;
    int deviceFrequency = 0;
    Uint16 deviceFormat = 0;
    int deviceChannels = 0;
    AudioSystem::VoiceId nextVoice = 1;
    // Sized once and never resized, so indexes match channels and pointers from Find stay valid.
    std::vector<Voice> voices = std::vector<Voice>(AudioSystem::kVoiceCount);
    // Keyed by clip id and pitch in hundredths.
    std::map<std::pair<std::uint64_t, int>, DeviceChunk> chunks;
    AudioMixer mixer;
};

// Never destroyed: clips that live in statics release themselves during exit and must
// still find the state.
State& S() {
    static State* state = new State;
    return *state;
}

double Now() {
    return Time::unscaledTime();
}

bool Over(const Voice& v) {
    return v.id == 0 || Now() >= v.end;
}

int PitchKey(float pitch) {
    if (!std::isfinite(pitch)) pitch = 1.f;
    return static_cast<int>(std::lround(std::clamp(pitch, 0.1f, 3.f) * 100.f));
}

// Mixer gain can reach 10 for one group at +20 dB, and Master multiplies it further, so the
// product is cut back to full volume.
float Applied(const Voice& v) {
    return std::clamp(v.volume * S().mixer.GroupGain(v.group), 0.f, 1.f);
}

void ApplyToChannel(int channel, const Voice& v) {
    if (S().device) Mix_Volume(channel, static_cast<int>(std::lround(Applied(v) * MIX_MAX_VOLUME)));
}

Voice* Find(AudioSystem::VoiceId id, int* channel = nullptr) {
    if (id == 0) return nullptr;
    auto& voices = S().voices;
    for (size_t i = 0; i < voices.size(); ++i) {
        if (voices[i].id == id) {
            if (channel) *channel = static_cast<int>(i);
            return &voices[i];
        }
    }
    return nullptr;
}

void Halt(int channel) {
    if (S().device) Mix_HaltChannel(channel);
    S().voices[static_cast<size_t>(channel)] = Voice{};
}

// Returns the cached copy for this clip and pitch, converting it on first use. Needs an open
// device, whose format fills the State fields; null means the conversion failed, and the next call
// tries again.
Mix_Chunk* ChunkFor(const AudioClip& clip, int pitchKey) {
    State& s = S();
    auto key = std::make_pair(clip.id(), pitchKey);
    if (auto it = s.chunks.find(key); it != s.chunks.end()) return it->second.chunk;

    // Playing at pitch p is the same as claiming the samples were recorded at rate f*p and
    // letting the converter resample them to the device rate.
    const int sourceRate =
        static_cast<int>(std::lround(static_cast<double>(clip.frequency()) * pitchKey / 100.0));
    // At pitchKey 200 a 44100 Hz clip is declared as 88200 Hz, so the converter yields half as
    // many frames for a 44100 Hz device.
    SDL_AudioCVT cvt;
    const int rc = SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(clip.channels()), sourceRate,
                                     s.deviceFormat, static_cast<Uint8>(s.deviceChannels), s.deviceFrequency);
    if (rc < 0) {
        Log::Warning(std::string("Audio: cannot convert clip \"") + clip.name() + "\": " + SDL_GetError());
        return nullptr;
    }
    const size_t srcBytes = clip.data().size() * sizeof(float);
    DeviceChunk dc;
    // SDL converts in place, so the buffer needs room for len_mult times the source; rc 0 means no
    // conversion and no extra room.
    dc.bytes.resize(std::max<size_t>(srcBytes * static_cast<size_t>(rc > 0 ? cvt.len_mult : 1), 1));
    std::memcpy(dc.bytes.data(), clip.data().data(), srcBytes);
    size_t outBytes = srcBytes;
    if (rc > 0) {
        cvt.buf = dc.bytes.data();
        cvt.len = static_cast<int>(srcBytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Warning(std::string("Audio: cannot convert clip \"") + clip.name() +
                         "\": " + SDL_GetError());
            return nullptr;
        }
        outBytes = static_cast<size_t>(cvt.len_cvt);
    }
    // Trim before the chunk is made: it keeps the address and length it is given here.
    dc.bytes.resize(outBytes);
    dc.chunk = Mix_QuickLoad_RAW(dc.bytes.data(), static_cast<Uint32>(dc.bytes.size()));
    if (!dc.chunk) return nullptr;
    // The vector's buffer does not move when the entry is moved into the map.
    return s.chunks.emplace(key, std::move(dc)).first->second.chunk;
}

void FreeChunks(std::uint64_t clipId, bool all) {
    auto& chunks = S().chunks;
    for (auto it = chunks.begin(); it != chunks.end();) {
        if (all || it->first.first == clipId) {
            // Mix_FreeChunk leaves the sample bytes alone, as the mixer did not allocate them;
            // erasing the entry releases them, so it comes second.
            if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
            it = chunks.erase(it);
        } else {
            ++it;
        }
    }
}

int PickChannel() {
    auto& voices = S().voices;
    int best = -1;
    for (size_t i = 0; i < voices.size(); ++i)
        if (Over(voices[i])) return static_cast<int>(i);
    // All busy: cut the one-shot nearest its end; loops only when nothing else is playing.
    for (size_t i = 0; i < voices.size(); ++i) {
        const Voice& v = voices[i];
        if (best < 0) {
            best = static_cast<int>(i);
            continue;
        }
        const Voice& b = voices[static_cast<size_t>(best)];
        // A one-shot is cut before a loop; between two loops the older goes, between two one-shots
        // the one ending sooner, so with ends at 4.0 and 2.5 the second is cut.
        if (v.loop != b.loop ? !v.loop : (v.loop ? v.start < b.start : v.end < b.end))
            best = static_cast<int>(i);
    }
    return best;
}

}  // namespace

bool AudioSystem::Init() {
    State& s = S();
    if (s.initialized) return s.device;
    // Set before the device is tried, so a failed attempt is not repeated until Shutdown clears
    // it.
    s.initialized = true;
    s.device = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently");
        return false;
    }
    s.openedSubsystem = true;
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Info(std::string("Audio: no sound device (") + Mix_GetError() + "); playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.openedSubsystem = false;
        return false;
    }
    int channels = 0;
    // The device may have been opened with other settings than requested, and ChunkFor converts to
    // what is reported here.
    Mix_QuerySpec(&s.deviceFrequency, &s.deviceFormat, &channels);
    s.deviceChannels = channels;
    Mix_AllocateChannels(kVoiceCount);
    s.device = true;
    // Voices started before the device opened stay silent but keep their timing.
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("Audio: ") + (driver ? driver : "?") + " driver, " +
              std::to_string(s.deviceFrequency) + " Hz, " + std::to_string(channels) + " channels");
    return true;
}

void AudioSystem::Shutdown() {
    State& s = S();
    if (!s.initialized) return;
    if (s.device) {
        // Order matters: channels stop before their samples are freed, and chunks are freed before
        // the mixer closes.
        Mix_HaltChannel(-1);
        FreeChunks(0, true);
        Mix_CloseAudio();
    }
    for (Voice& v : s.voices) v = Voice{};
    if (s.openedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.openedSubsystem = false;
    s.device = false;
    s.initialized = false;
}

bool AudioSystem::IsInitialized() {
    return S().initialized;
}
bool AudioSystem::HasDevice() {
    return S().device;
}
AudioMixer& AudioSystem::Mixer() {
    return S().mixer;
}

AudioSystem::VoiceId AudioSystem::Play(const AudioClip& clip, const VoiceSettings& settings) {
    if (clip.samples() == 0) return 0;
    State& s = S();
    const int key = PitchKey(settings.pitch);
    const int channel = PickChannel();
    Halt(channel);
    Voice& v = s.voices[static_cast<size_t>(channel)];
    v.id = s.nextVoice++;
    v.clipId = clip.id();
    v.start = Now();
    v.loop = settings.loop;
    // Uses the rounded key, the rate the samples are converted at, so the clock and the sound
    // agree: 3 s at key 150 ends after 2 s.
    v.end = settings.loop ? kForever : v.start + clip.length() / (key / 100.0);
    v.volume = std::isfinite(settings.volume) ? std::clamp(settings.volume, 0.f, 1.f) : 0.f;
    v.group = settings.group;
    if (s.device) {
        if (Mix_Chunk* chunk = ChunkFor(clip, key)) {
            // Volume is set before starting, or the sound would begin at the channel's previous
            // level.
            ApplyToChannel(channel, v);
            Mix_PlayChannel(channel, chunk, settings.loop ? -1 : 0);
        }
    }
    return v.id;
}

bool AudioSystem::IsPlaying(VoiceId voice) {
    const Voice* v = Find(voice);
    return v && !Over(*v);
}

void AudioSystem::Stop(VoiceId voice) {
    int channel = -1;
    if (Find(voice, &channel)) Halt(channel);
}

void AudioSystem::StopAll() {
    for (int i = 0; i < kVoiceCount; ++i)
        if (S().voices[static_cast<size_t>(i)].id != 0) Halt(i);
}

void AudioSystem::SetVolume(VoiceId voice, float volume) {
    int channel = -1;
    if (Voice* v = Find(voice, &channel)) {
        v->volume = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
        ApplyToChannel(channel, *v);
    }
}

float AudioSystem::AppliedVolume(VoiceId voice) {
    int channel = -1;
    const Voice* v = Find(voice, &channel);
    if (!v || Over(*v)) return 0.f;
    // A volume of -1 asks without changing it. The answer comes in steps of 1/128.
    if (S().device) return static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
    return Applied(*v);
}

int AudioSystem::PlayingCount() {
    return static_cast<int>(
        std::count_if(S().voices.begin(), S().voices.end(), [](const Voice& v) { return !Over(v); }));
}

void AudioSystem::RefreshVolumes() {
    auto& voices = S().voices;
    for (size_t i = 0; i < voices.size(); ++i)
        if (voices[i].id != 0) ApplyToChannel(static_cast<int>(i), voices[i]);
}

void AudioSystem::ReleaseClip(std::uint64_t clipId) {
    auto& voices = S().voices;
    // Halt first: freed samples must not be on a channel. Finished voices are halted as well,
    // since their slots still name the clip.
    for (size_t i = 0; i < voices.size(); ++i)
        if (voices[i].id != 0 && voices[i].clipId == clipId) Halt(static_cast<int>(i));
    if (S().device) FreeChunks(clipId, false);
}

}  // namespace pw
