#include "unreached/TSRSoundTools.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/SystemSounds.h"

#include <memory>

namespace {

constexpr unsigned kMessageTone = 1007;
constexpr unsigned kKeyboardClick = 1008;

// What runs once before the first use of the class: the UI kit's keyboard click is looked up
// among the sounds the client ships with; registering it only proves it can be played.
unsigned chooseSoundId() {
    const auto tock = platform::bundle::pathForResource("Tock", "aiff");
    if (tock.empty()) return kMessageTone;
    if (auto made = platform::media::systemSounds::create(tock); !made) {
        platform::logLine("TSRSoundTools", "Failed to create sound ");
        return kMessageTone;
    }
    return kKeyboardClick;
}

platform::ProcessInstance<unsigned>& chosen() {
    static platform::ProcessInstance<unsigned> id("unreached.soundTools",
                                                  [] { return std::make_shared<unsigned>(chooseSoundId()); });
    return id;
}

}  // namespace

unsigned TSRSoundTools::soundId() { return chosen().get(); }

void TSRSoundTools::playNewMessagePromptSound() {
    const unsigned id = soundId();
    if (!platform::UserDefaults::standard().boolean("system_message_prompt_flag")) return;
    platform::media::systemSounds::play(id);
}
