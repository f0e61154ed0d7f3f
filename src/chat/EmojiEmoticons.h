#pragma once

#include <string>
#include <vector>

// The named characters of the Unicode Emoticons block (U+1F600 to U+1F640 and U+1F645 to
// U+1F64F), in code-point order, each named after its Unicode character name in lower camel
// case (words split at blanks and hyphens). X(name, codePoint) per character.
#define TSR_EMOJI_EMOTICONS_NAMED(X) \
    X(grinningFace, 0x1F600) \
    X(grinningFaceWithSmilingEyes, 0x1F601) \
    X(faceWithTearsOfJoy, 0x1F602) \
    X(smilingFaceWithOpenMouth, 0x1F603) \
    X(smilingFaceWithOpenMouthAndSmilingEyes, 0x1F604) \
    X(smilingFaceWithOpenMouthAndColdSweat, 0x1F605) \
    X(smilingFaceWithOpenMouthAndTightlyClosedEyes, 0x1F606) \
    X(smilingFaceWithHalo, 0x1F607) \
    X(smilingFaceWithHorns, 0x1F608) \
    X(winkingFace, 0x1F609) \
    X(smilingFaceWithSmilingEyes, 0x1F60A) \
    X(faceSavouringDeliciousFood, 0x1F60B) \
    X(relievedFace, 0x1F60C) \
    X(smilingFaceWithHeartShapedEyes, 0x1F60D) \
    X(smilingFaceWithSunglasses, 0x1F60E) \
    X(smirkingFace, 0x1F60F) \
    X(neutralFace, 0x1F610) \
    X(expressionlessFace, 0x1F611) \
    X(unamusedFace, 0x1F612) \
    X(faceWithColdSweat, 0x1F613) \
    X(pensiveFace, 0x1F614) \
    X(confusedFace, 0x1F615) \
    X(confoundedFace, 0x1F616) \
    X(kissingFace, 0x1F617) \
    X(faceThrowingAKiss, 0x1F618) \
    X(kissingFaceWithSmilingEyes, 0x1F619) \
    X(kissingFaceWithClosedEyes, 0x1F61A) \
    X(faceWithStuckOutTongue, 0x1F61B) \
    X(faceWithStuckOutTongueAndWinkingEye, 0x1F61C) \
    X(faceWithStuckOutTongueAndTightlyClosedEyes, 0x1F61D) \
    X(disappointedFace, 0x1F61E) \
    X(worriedFace, 0x1F61F) \
    X(angryFace, 0x1F620) \
    X(poutingFace, 0x1F621) \
    X(cryingFace, 0x1F622) \
    X(perseveringFace, 0x1F623) \
    X(faceWithLookOfTriumph, 0x1F624) \
    X(disappointedButRelievedFace, 0x1F625) \
    X(frowningFaceWithOpenMouth, 0x1F626) \
    X(anguishedFace, 0x1F627) \
    X(fearfulFace, 0x1F628) \
    X(wearyFace, 0x1F629) \
    X(sleepyFace, 0x1F62A) \
    X(tiredFace, 0x1F62B) \
    X(grimacingFace, 0x1F62C) \
    X(loudlyCryingFace, 0x1F62D) \
    X(faceWithOpenMouth, 0x1F62E) \
    X(hushedFace, 0x1F62F) \
    X(faceWithOpenMouthAndColdSweat, 0x1F630) \
    X(faceScreamingInFear, 0x1F631) \
    X(astonishedFace, 0x1F632) \
    X(flushedFace, 0x1F633) \
    X(sleepingFace, 0x1F634) \
    X(dizzyFace, 0x1F635) \
    X(faceWithoutMouth, 0x1F636) \
    X(faceWithMedicalMask, 0x1F637) \
    X(grinningCatFaceWithSmilingEyes, 0x1F638) \
    X(catFaceWithTearsOfJoy, 0x1F639) \
    X(smilingCatFaceWithOpenMouth, 0x1F63A) \
    X(smilingCatFaceWithHeartShapedEyes, 0x1F63B) \
    X(catFaceWithWrySmile, 0x1F63C) \
    X(kissingCatFaceWithClosedEyes, 0x1F63D) \
    X(poutingCatFace, 0x1F63E) \
    X(cryingCatFace, 0x1F63F) \
    X(wearyCatFace, 0x1F640) \
    X(faceWithNoGoodGesture, 0x1F645) \
    X(faceWithOkGesture, 0x1F646) \
    X(personBowingDeeply, 0x1F647) \
    X(seeNoEvilMonkey, 0x1F648) \
    X(hearNoEvilMonkey, 0x1F649) \
    X(speakNoEvilMonkey, 0x1F64A) \
    X(happyPersonRaisingOneHand, 0x1F64B) \
    X(personRaisingBothHandsInCelebration, 0x1F64C) \
    X(personFrowning, 0x1F64D) \
    X(personWithPoutingFace, 0x1F64E) \
    X(personWithFoldedHands, 0x1F64F)

// The system emoji the chat offers: the 35 that travel as text codes, and the named emoticons
// as one-character texts. Class methods only; no state; any thread.
class EmojiEmoticons {
public:
    // A new list of the 35 emoji of the text-code table, in the table's order except that the
    // kissing face with closed eyes (U+1F61A) and the heart-eyes face (U+1F60D) change places.
    static std::vector<std::string> allEmoticons();

#define TSR_EMOJI_EMOTICONS_DECLARE(name, code) static std::string name();
    TSR_EMOJI_EMOTICONS_NAMED(TSR_EMOJI_EMOTICONS_DECLARE)
#undef TSR_EMOJI_EMOTICONS_DECLARE
};
