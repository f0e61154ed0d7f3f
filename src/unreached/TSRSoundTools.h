#pragma once

// The new-message tone of the earlier chat list: one system sound, chosen once per process
// (the keyboard click's id 1008 when the UI kit's "Tock.aiff" can be registered as a sound,
// else the message tone 1007), played only while the "system_message_prompt_flag" switch is
// on. Class methods only; main thread.
class TSRSoundTools {
public:
    // The chosen id (choosing it on first use).
    static unsigned soundId();
    static void playNewMessagePromptSound();
};
