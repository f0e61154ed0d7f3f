/*
 * Gives posters and observers one shared spelling for each notification name and user info key, so
 * a mistyped name fails to compile instead of silently matching nothing. The values follow UIKit's
 * naming, while the constants replace the UI prefix with k. Being inline constexpr, each constant
 * is a single object however many sources include the header.
 */
#pragma once

namespace platform::ui {

// Names of the notifications the view system posts through platform::NotificationCenter.
// Keyboard notifications carry the keyboard's window as their object and user info with
// kKeyboardFrameBeginKey / kKeyboardFrameEndKey ({"x","y","width","height"} in screen
// coordinates), kKeyboardAnimationDurationKey (seconds) and kKeyboardAnimationCurveKey.
// Text-field and text-view notifications carry the field or view (as View*) as their object.

inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
// Compare these by text, not by pointer: another literal with the same characters may have a
// different address.
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* kKeyboardWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
// From here to the curve key these are user info keys, not notification names. Their values
// contain UserInfo, which the constants' names leave out.
inline constexpr const char* kKeyboardFrameBeginKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* kKeyboardAnimationCurveKey = "UIKeyboardAnimationCurveUserInfoKey";

// Fields and views have separate names for the same three events, so an observer that wants both
// has to register for both.
inline constexpr const char* kTextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* kTextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";
inline constexpr const char* kTextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* kTextViewTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* kTextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";
inline constexpr const char* kTextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

inline constexpr const char* kApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
// In UIKit, resigning active comes before entering the background, and entering the foreground
// comes before becoming active again.
inline constexpr const char* kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification = "UIApplicationDidReceiveMemoryWarningNotification";
// This name and the next lack the Notification suffix in both constant and value, so a search for
// that suffix misses them.
inline constexpr const char* kApplicationProtectedDataWillBecomeUnavailable = "UIApplicationProtectedDataWillBecomeUnavailable";
inline constexpr const char* kApplicationProtectedDataDidBecomeAvailable = "UIApplicationProtectedDataDidBecomeAvailable";

// Key and visible are separate states: a window can be on screen without being the key window.
inline constexpr const char* kWindowDidBecomeKeyNotification = "UIWindowDidBecomeKeyNotification";
inline constexpr const char* kWindowDidResignKeyNotification = "UIWindowDidResignKeyNotification";
inline constexpr const char* kWindowDidBecomeVisibleNotification = "UIWindowDidBecomeVisibleNotification";
inline constexpr const char* kWindowDidBecomeHiddenNotification = "UIWindowDidBecomeHiddenNotification";

}  // namespace platform::ui
