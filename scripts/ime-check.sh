#!/usr/bin/env bash
# Types Chinese into the client's window through a real input method, as a person here does, and
# checks what reaches the server: a virtual display (Xvfb) with a D-Bus session, the input method
# framework with its pinyin engine and its own candidate window (ibus, its panel and
# ibus-libpinyin), the release client in its window on a stand-alone sandbox, and real key events
# and clicks (xdotool).
#
# Each check starts with the engine's composition empty and reads its outcome where the system
# keeps it (the statuses, wallets and members the sandbox stores, a login the sandbox answers):
#   composition shown  the word being composed ("nihao": 你好) shows in the compose screen's field
#   candidates at the caret  the engine's candidate window shows meanwhile just under the field's
#                      line, where the composition ends
#   pinyin commits     "nihao" + space in the compose screen, then 提交: the status posted is 你好
#   提交 commits        "jintian" + space, then "mingtianjian" still composing, then 提交: the
#                      status holds 今天明天见 (the composition is committed before the button acts)
#   leaving commits    "ni" composing in the compose screen, back, the compose screen again,
#                      "hao" + space, 提交: the status is the word for hao, without 你
#   in order at N ms   "nihao 0nihao 1…nihao 9" typed at a person's pace (100 ms and 50 ms between
#                      keys, twice each), then 提交: the status is 你好0你好1…你好9, each digit the
#                      engine passes on after the word the space committed before it
#   a pad's keys       "a15" in 兑换矿券's amount field (a number pad), then 兑换: the sandbox books
#                      an exchange of 15 (the letter types nothing and picks no candidate)
#   no candidates on a pad  "a1" in 报销金额 (a number pad): the field shows 1 and no candidate
#                      window ever shows
#   password as typed  修改密码 with the engine on: new password "nihao123" typed into the secure
#                      fields; the sandbox then logs the member in with exactly those keys
# and how the window follows the daemon and the desktop's keyboard layout:
#   window before the daemon  the client starts (and logs in) before the input method's daemon;
#                      once the daemon runs, the window connects to it by itself, says so once, and
#                      the checks above compose through it
#   daemon restarted   "ni" composing, the daemon restarted (ibus restart), then "hao" + space and
#                      提交: the status is 你 (or ni) and the word for hao: the word composed is
#                      kept, and the field composes through the new daemon without being focused
#                      again
#   daemon stopped     the daemon stopped (SIGSTOP) for 10 s: "ni" typed and 提交 tapped at once
#                      post "ni" (keys it does not answer are typed as the layout has them, in
#                      order), the tap answered within a second; once it runs again, "nihao" + space
#                      composes 你好 again
#   still window       logged in and left alone on the feed for 20 s (the daemon connected): the
#                      client's main thread wakes at most 40 times (two a second; its voluntary context switches) and
#                      takes at most 100 ms of processor time
#   German keys, French keys  under setxkbmap de (the xkb engine xkb:de::deu) Shift+2, Shift+7,
#                      AltGr+q, the dead ^ then e, and ö post "/@êö, and a new password typed
#                      with them logs in; under setxkbmap fr (xkb:fr::fra) & é " Shift+& Shift+é
#                      AltGr+à, and Shift+^ then e post &é"12@ë, and a password typed with the
#                      French digits logs in
#   dead key before pinyin  under setxkbmap de with the pinyin engine composing, the dead ^ (and
#                      the dead ´) then "ni", space and 2 post 你2: the engine takes n, which ends
#                      the dead key's sequence, as in the desktop's own entries
# It installs what it needs from Debian when missing, builds the client and the sandbox of the
# release preset, works in a temporary folder of its own (the client's data folder, the sandbox's,
# the input method's settings) and stops every process it started, whatever happens. It exits 0
# when every check holds, 1 when one does not, 2 when it could not drive the window (its
# screenshots are kept then, and named). Every wait is on a condition, with a generous limit.
#   scripts/ime-check.sh [--keep]
# --keep   keeps the temporary folder (logs, screenshots) after a run that passed too
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/steps.sh

keep=0
for a in "$@"; do
  case "$a" in
    --keep) keep=1 ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "ime-check: unknown argument $a (see --help)" >&2; exit 2 ;;
  esac
done

say() { printf 'ime-check: %s\n' "$*"; }

# --- What it needs ---------------------------------------------------------------------------

# The input method framework, its pinyin engine, a D-Bus session bus, the virtual display and its
# keyboard layouts (setxkbmap), the key events, window places (xwininfo) and screenshots, and the
# HTTP client that asks the sandbox for a login.
packages=(ibus ibus-libpinyin dbus-daemon xvfb x11-xkb-utils x11-utils xdotool imagemagick curl jq)
installIme() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]} == 0)) && return 0
  say "installing ${missing[*]}"
  local sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
step "ime-check: setup" scripts/setup.sh
step "ime-check: the input method's packages" installIme
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
step "ime-check: configure" cmake --preset release >/dev/null
step "ime-check: the client and the sandbox" cmake --build --preset release --target tessaro tessaro-sandbox
client="$root/build/release/apps/tessaro/tessaro"
sandbox="$root/build/release/tools/sandbox/tessaro-sandbox"

# --- The processes it starts, and their end -------------------------------------------------

work="$(mktemp -d "${TMPDIR:-/tmp}/ime-check.XXXXXX")"
shots="$work/screenshots"
mkdir -p "$shots"
# Every process started here carries this in its environment, those the D-Bus session or the
# input method start on their own too: the clean-up finds them by it, and by nothing broader.
export IME_CHECK_RUN="ime-check-$$-$RANDOM$RANDOM"
started=()
daemonPid=""
status=2
cleanup() {
  local pid stray=() environ
  # A daemon the checks stopped goes on, to hear its end.
  [[ -n "$daemonPid" ]] && kill -CONT "$daemonPid" 2>/dev/null
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do kill "${started[i]}" 2>/dev/null || true; done
  for pid in "${started[@]}"; do
    for ((n = 0; n < 100; n++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  for environ in /proc/[0-9]*/environ; do
    pid="${environ#/proc/}"
    pid="${pid%/environ}"
    [[ "$pid" == "$$" ]] && continue
    if { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qx "IME_CHECK_RUN=$IME_CHECK_RUN"; then stray+=("$pid"); fi
  done
  ((${#stray[@]} == 0)) || kill -KILL "${stray[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  if ((status == 0 && keep == 0)); then
    rm -rf "$work"
  else
    say "logs and screenshots kept in $work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# waitFor LIMIT WHAT COMMAND...: runs COMMAND every 0.2 s until it succeeds, at most LIMIT seconds.
waitFor() {
  local limit="$1" what="$2" end
  shift 2
  end=$((SECONDS + limit))
  until "$@"; do
    if ((SECONDS >= end)); then
      say "gave up after ${limit} s waiting for $what"
      return 1
    fi
    sleep 0.2
  done
}
# need LIMIT WHAT COMMAND...: as waitFor, and the run ends (status 2) when it does not come.
need() { waitFor "$@" || exit 2; }
fileHasText() { [[ -s "$1" ]]; }
logSays() { grep -q "$2" "$1" 2>/dev/null; }

# A fresh home for the input method: its settings and the words it learns start empty.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/runtime" NO_AT_BRIDGE=1
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS IBUS_ADDRESS SESSION_MANAGER GTK_IM_MODULE QT_IM_MODULE

say "starting a virtual display, a D-Bus session and the input method"
# (-noreset: a keyboard layout set stays set whoever is connected.)
Xvfb -displayfd 3 -noreset -screen 0 720x1200x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
started+=($!)
need 60 "the virtual display" fileHasText "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >"$work/dbus.log" 2>&1 &
started+=($!)
need 60 "the D-Bus session" fileHasText "$work/bus"
export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/bus")"

# With its panel: the engine's candidates show in their own window, as on a desktop; the first
# candidate is what space commits. The keyboard layout is the desktop's own, whatever the engine
# (the checks set it with setxkbmap): the panel is told so in the settings it reads.
mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
printf '[desktop/ibus/general]\nuse-system-keyboard-layout=true\n' >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
ibusUp() { [[ "$(ibus address 2>/dev/null)" == unix:* ]]; }
# (The client finds the daemon by the file the daemon writes for the display: SDL reads
# IBUS_ADDRESS, when set, as the name of that file, so it stays unset.)
# engine NAME: makes NAME the engine and waits until the daemon says it is.
engineIs() { [[ "$(ibus engine 2>/dev/null)" == "$1" ]]; }
engine() {
  local end=$((SECONDS + 60))
  until engineIs "$1"; do
    ibus engine "$1" >/dev/null 2>&1 || true
    engineIs "$1" && break
    ((SECONDS < end)) || { say "the input method did not take the engine $1"; exit 2; }
    sleep 0.2
  done
}
# Drops whatever the engine is composing (switching engines ends a composition uncommitted), so
# that a check starts as a person's first key would.
freshComposition() { engine xkb:us::eng && engine libpinyin; }
startDaemon() {
  GSETTINGS_BACKEND=keyfile ibus-daemon --emoji-extension=disable >>"$work/ibus.log" 2>&1 &
  daemonPid=$!
  started+=("$daemonPid")
  need 60 "the input method's daemon" ibusUp
  engine libpinyin
}

say "starting the sandbox"
"$sandbox" --folder "$work/sandbox" >"$work/sandbox.log" 2>&1 &
started+=($!)
need 60 "the sandbox's client settings" logSays "$work/sandbox.log" "client settings: "
settings="$(sed -n 's/^tessaro-sandbox: client settings: //p' "$work/sandbox.log" | head -n1)"
api="$(sed -n 's|^tessaro-sandbox: API at \(http://[^ ,]*/api/\).*|\1|p' "$work/sandbox.log" | head -n1)"
state="$work/sandbox/state.json"
[[ "$settings" == TESSARO_SETTINGS_FILE=* && -n "$api" ]] || { say "the sandbox printed no settings"; exit 2; }

say "starting the client in a window, before the input method's daemon"
# The version stored says the client ran here before: it opens on the login screen, without the
# introduction pages of a first installation.
mkdir -p "$work/client/Library/Preferences"
printf '{"client_version_before_upgrade": "1.0.0"}\n' >"$work/client/Library/Preferences/tessaro.json"
env "$settings" TESSARO_HOME="$work/client" TESSARO_AUDIO_BACKEND=file SDL_IM_MODULE=ibus XMODIFIERS=@im=ibus \
  "$client" --home "$work/client" --screen 640x1136 --zoom 1 >"$work/client.log" 2>&1 &
clientPid=$!
started+=("$clientPid")
window=""
windowShown() { window="$(xdotool search --onlyvisible --pid "$clientPid" 2>/dev/null | head -n1)"; [[ -n "$window" ]]; }
need 60 "the client's window" windowShown
read -r width height < <(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
# Where the window's content lies on the display, for the candidate window's place.
read -r windowX windowY < <(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *\([0-9-]*\)/\1/p; s/.*Absolute upper-left Y: *\([0-9-]*\)/\1/p' | paste -sd' ')
# The screen is 320x568 points; the window shows it at a whole number of pixels a point.
scale=$((width / 320))
if ((scale < 1 || width != 320 * scale || height != 568 * scale)); then
  say "the window is ${width}x${height} pixels, not 320x568 points at a whole scale"
  exit 2
fi
focused() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$window" ]]; }
xdotool windowfocus "$window" || true
need 30 "the window to take the keyboard" focused

# --- Looking at the window and using it ------------------------------------------------------

shotCount=0
lastShot=""
# shot: a screenshot of the window (kept in $shots, numbered), named in $lastShot.
shot() {
  shotCount=$((shotCount + 1))
  lastShot="$shots/$(printf '%04d' "$shotCount").png"
  import -window "$window" "$lastShot" 2>/dev/null || {
    say "no screenshot of the window could be taken: has the client stopped? (its log: $work/client.log)"
    exit 2
  }
}
# colours X,Y...: the colours (RRGGBB) at those points of the last screenshot, one a line.
colours() {
  local format="" p
  for p in "$@"; do format+="%[hex:p{$((${p%,*} * scale)),$((${p#*,} * scale))}]\n"; done
  convert "$lastShot" -format "$format" info: 2>/dev/null
}
# near RRGGBB RRGGBB: each channel within 24.
near() {
  local a="$1" b="$2" i
  for i in 0 2 4; do
    local d=$((16#${a:i:2} - 16#${b:i:2}))
    ((d > 24 || d < -24)) && return 1
  done
  return 0
}
# matches X,Y,RRGGBB...: the last screenshot shows those colours at those points.
matches() {
  local points=() wants=() got p i
  for p in "$@"; do
    points+=("${p%,*}")
    wants+=("${p##*,}")
  done
  mapfile -t got < <(colours "${points[@]}")
  ((${#got[@]} == ${#wants[@]})) || return 1
  for i in "${!wants[@]}"; do near "${got[i]}" "${wants[i]}" || return 1; done
}
# screen NAME X,Y,RRGGBB...: waits (60 s at most) until the window shows the screen these points
# tell, on two screenshots in a row (a screen sliding in has settled); ends the run when it never does.
screen() {
  local name="$1" end=$((SECONDS + 60)) seen=0
  shift
  while ((SECONDS < end)); do
    shot
    if matches "$@"; then
      ((seen == 1)) && return 0
      seen=1
    else
      seen=0
    fi
    sleep 0.3
  done
  say "the window never showed $name: its last screenshot is $lastShot"
  exit 2
}
# mask X Y W H: takes a screenshot and sets $masked to a digest of the dark pixels (text, password
# dots) in that area of it; the caret (blue) and placeholders (grey) are not dark.
masked=""
mask() {
  shot
  masked="$(dark "$@" -depth 1 gray:- | md5sum | cut -d' ' -f1)"
}
# dark X Y W H ARGUMENTS...: that area of the last screenshot, its dark pixels black (no channel
# above 37.5 %) and the rest white, written as ARGUMENTS say.
dark() {
  convert "$lastShot" -crop "$(($3 * scale))x$(($4 * scale))+$(($1 * scale))+$(($2 * scale))" +repage \
    -separate -evaluate-sequence Max -threshold 37.5% "${@:5}" 2>/dev/null
}
# darkPixels X Y W H: how many dark pixels that area of the last screenshot has.
darkPixels() { dark "$@" -format '%[fx:round((1 - mean) * w * h)]' info:; }
# changes LIMIT BEFORE X Y W H: waits until the area's dark pixels differ from BEFORE (a mask) on
# two screenshots in a row; false when they do not within LIMIT seconds.
changes() {
  local limit="$1" before="$2" end previous=""
  shift 2
  end=$((SECONDS + limit))
  while ((SECONDS < end)); do
    mask "$@"
    if [[ "$masked" != "$before" && "$masked" == "$previous" ]]; then return 0; fi
    previous="$masked"
    sleep 0.3
  done
  return 1
}
# tap X Y: a click at that point (in points) of the window, as a finger's tap.
tap() { xdotool mousemove --window "$window" $(($1 * scale)) $(($2 * scale)) click 1; }
# keys TEXT: typed as key events, to the window that has the keyboard.
keys() { pacedKeys 80 "$1"; }
# pacedKeys MS TEXT: typed as key events, MS milliseconds from one key to the next.
pacedKeys() {
  focused || { say "the window lost the keyboard"; exit 2; }
  xdotool type --delay "$1" "$2"
}
# candidates: true while the engine's candidate window shows, its place and size (desktop
# pixels) in $candidateX $candidateY $candidateW $candidateH.
candidateX=0 candidateY=0 candidateW=0 candidateH=0
candidates() {
  local id geometry
  for id in $(xdotool search --onlyvisible --classname ibus-ui-gtk3 2>/dev/null); do
    geometry="$(xdotool getwindowgeometry "$id" 2>/dev/null)" || continue
    read -r candidateX candidateY < <(sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p' <<<"$geometry")
    read -r candidateW candidateH < <(sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p' <<<"$geometry")
    ((candidateW > 1 && candidateH > 1)) && return 0
  done
  return 1
}
# settled X Y W H: sets $masked to the area's mask once three screenshots in a row agree (15 s at
# most): what the keys sent so far made of the field has been drawn.
settled() {
  local end=$((SECONDS + 15)) previous="" same=0
  while :; do
    mask "$@"
    if [[ "$masked" == "$previous" ]]; then same=$((same + 1)); else same=0; fi
    ((same >= 2 || SECONDS >= end)) && break
    previous="$masked"
    sleep 0.3
  done
}
# typeInto LIMIT X Y W H TEXT: types TEXT into the field in that area: all but its last key, then,
# once the field has settled, the last key, and waits (LIMIT seconds at most) until the field
# shows that key's effect, so that what comes next (a tap) comes after it. False when the field
# shows nothing new: the key went where it does not show (a composition the field does not show).
typeInto() {
  local limit="$1" text="$6" before
  shift
  if ((${#text} > 1)); then keys "${text%?}"; fi
  settled "$1" "$2" "$3" "$4"
  before="$masked"
  keys "${text: -1}"
  changes "$limit" "$before" "$1" "$2" "$3" "$4"
}

# pressKeys NAME...: keys pressed and let go, as xdotool names them on the layout set ("shift+2",
# "ISO_Level3_Shift+q" for AltGr and q), 80 ms from one to the next.
pressKeys() {
  focused || { say "the window lost the keyboard"; exit 2; }
  xdotool key --delay 80 "$@"
}
# The screens, each told by a few points (in points) and their colours.
orange=FF6600
feed=(10,42,$orange 260,35,$orange 160,536,EA6707)    # the tab bar, 特芽堂 chosen; no 提交 left over it
penMenu=(10,42,4C1E00 160,452,50B46E)                  # the pen's menu over the dimmed feed: 相册 green
compose=(10,42,$orange 260,35,FFFFFF 160,212,F4F4F4)   # 发动态: the white 提交, the strip under the field
keyboard=(20,540,999FA7)                              # the on-screen keyboard is up: its "123" key
# (A field of the login and password screens that has the keyboard is underlined in orange, FF6700,
# else in grey.)
accountLogin=(10,42,$orange 18,274,$orange 160,274,$orange 160,294,FFFFFF)   # 登录, to its left end
me=(10,42,$orange 288,532,EA6707)                     # the tab bar, 我 chosen
meEnd=("${me[@]}" 14,495,FF6700 20,488,FF6700)        # ... scrolled to its end: the gear of 设置
settingsScreen=(10,42,$orange 12,445,FF6700 160,445,FF6700 160,130,FFFFFF 160,536,FFFFFF)   # 退出
pwdChange=(10,42,$orange 18,294,$orange 160,274,$orange 160,294,$orange 160,130,FFFFFF)   # 确定
pad=(160,538,FFFFFF 266,538,ACB3BC)                   # the on-screen number pad: its "0" and delete keys
payTab=(10,42,$orange 224,537,EA6707 40,106,FF6700)   # the tab bar, 买单 chosen, and 全网 chosen
noticeEnd=(10,42,$orange 30,533,FC6622 160,450,FFFEFD) # 说明 scrolled to its end: 我已阅读
tickets=(10,42,$orange 233,531,FF6700 60,520,F0F1F0)  # 兑换矿券: 佣金提现 at its foot
form=(10,42,$orange 25,550,FC6622 300,82,EFEFEF)      # 我要报销: 可用特萨罗数, and 已阅读 ticked
exchangeCard=(10,42,993D00 260,332,FF6700 280,220,F0F1F0)   # the exchange card over the dimmed screen: 兑换
# The compose field's first line, and the three password fields' texts (clear buttons left out).
line=(2 68 298 26)
pwdText=(45 117 230 24)

# --- The member logs in ------------------------------------------------------------------------

defaultsFile="$work/client/Library/Preferences/tessaro.json"
loggedIn() { [[ "$(jq -r '"\(.login_userId) \(.login_status)"' "$defaultsFile" 2>/dev/null)" == "100200 1" ]]; }
say "logging in as 100200"
screen "the login screen" 10,42,$orange 130,130,FFA05A   # its avatar
tap 275 42   # 切换账号
screen "the account login" "${accountLogin[@]}"
tap 160 168
screen "the account field with the keyboard" "${accountLogin[@]}" "${keyboard[@]}" 160,183,FF6700
typeInto 30 45 156 230 24 100200 || true
tap 160 218
screen "the password field with the keyboard" "${accountLogin[@]}" 160,233,FF6700
typeInto 30 45 206 230 24 123456 || true
tap 160 274   # 登录
need 60 "the login to be stored" loggedIn
tap 160 552   # 特芽堂
screen "the feed" "${feed[@]}"

# --- The checks ----------------------------------------------------------------------------------

passed=0
failed=0
check() { say "check ($((SECONDS - checksStart)) s in): $1"; }
# finish: the tally, and the end of the run (0 when every check held). A check whose status never
# reached the sandbox leaves the window where the next check cannot start: the run ends there.
finish() {
  say "the checks took $((SECONDS - checksStart)) s, the whole run $SECONDS s"
  say "$passed passed, $failed failed"
  ((failed == 0)) && status=0 || status=1
  exit "$status"
}
checksStart=$SECONDS
pass() { say "PASS $1: $2"; passed=$((passed + 1)); }
fail() { say "FAIL $1: $2"; failed=$((failed + 1)); }
# logCount TEXT: how many lines of the client's log hold TEXT.
logCount() { grep -c -- "$1" "$work/client.log" 2>/dev/null || true; }
connectedLine="input method: connected to the ibus daemon"

check "a window started before the input method's daemon connects to it"
startDaemon
if waitFor 30 "the window to connect to the daemon" logSays "$work/client.log" "$connectedLine" &&
  (($(logCount "$connectedLine") == 1)); then
  pass "window before the daemon" "the window connected to the daemon started after it, and said so once"
else
  fail "window before the daemon" "the window said \"$connectedLine\" $(logCount "$connectedLine") times once the daemon ran (its log: $work/client.log)"
fi

# threadUse PID: the main thread's wakeups so far (its voluntary context switches: each sleep that
# ended; a switch forced on a running thread is the machine's load, not a wakeup) in $switches, and
# the processor time it took (user and system) in $ticks, in the kernel's clock ticks.
switches=0 ticks=0
threadUse() {
  local stat
  switches="$(awk '/^voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }' "/proc/$1/task/$1/status")"
  # The fields after the command's name (which may hold spaces): utime and stime are the 12th and 13th.
  read -r -a stat < <(sed 's/^.*) //' "/proc/$1/task/$1/stat")
  ticks=$((stat[11] + stat[12]))
}
check "a still window sleeps"
# Logged in, on the feed, the daemon connected and no field with the keyboard: left alone for
# 20 s, once what the feed loaded has been drawn.
screen "the feed" "${feed[@]}"
sleep 3
threadUse "$clientPid"
switchesBefore=$switches ticksBefore=$ticks
sleep 20
threadUse "$clientPid"
stillSwitches=$((switches - switchesBefore))
stillMs=$(((ticks - ticksBefore) * 1000 / $(getconf CLK_TCK)))
say "a still window: its main thread switched $stillSwitches times and took $stillMs ms of processor time in 20 s"
if ((stillSwitches <= 40 && stillMs <= 100)); then
  pass "still window" "left alone on the feed for 20 s, the main thread woke $stillSwitches times and took $stillMs ms"
else
  fail "still window" "left alone on the feed for 20 s, the main thread woke $stillSwitches times and took $stillMs ms (at most 40 and 100 ms wanted)"
fi

ownStatuses() { jq -r '[.feed.statuses[] | select(.uid == "100200")] | length' "$state" 2>/dev/null; }
newestStatus() {
  jq -r '[.feed.statuses[] | select(.uid == "100200")] | max_by(.doid | tonumber) | .message' "$state"
}
statusesBefore=0
morePosted() { local n; n="$(ownStatuses)" && ((n > statusesBefore)); }
# posted: waits (60 s at most) for the status 提交 sent to be stored, and prints its text.
posted() {
  if ! waitFor 60 "the status to reach the sandbox" morePosted; then
    shot
    say "(the window then: $lastShot)"
    return 1
  fi
  newestStatus
}
openCompose() {
  statusesBefore="$(ownStatuses)"
  tap 294 42   # the pen
  screen "the pen's menu" "${penMenu[@]}"
  tap 60 452   # 文字
  screen "the compose screen with the keyboard" "${compose[@]}" "${keyboard[@]}"
}
backToFeed() { screen "the feed" "${feed[@]}"; }
# 提交, then the status it posted in $text; a check named $1 whose status never reaches the
# sandbox fails, and the run ends there (every later check posts too).
post() {
  tap 279 42   # 提交
  if text="$(posted)"; then return 0; fi
  fail "$1" "no status reached the sandbox"
  finish
}

check "pinyin typed in the compose screen arrives as Chinese"
freshComposition
openCompose
if typeInto 15 "${line[@]}" nihao && (($(darkPixels "${line[@]}") > 20)); then
  pass "composition shown" "the word being composed shows in the field"
else
  fail "composition shown" "while \"nihao\" is composed the field shows nothing of it (screenshot $lastShot)"
fi
# The composition's end on the display: the right edge of the dark pixels of the line's upper part
# (the candidate window, drawn black in a screenshot, may reach into its foot), and the line's foot.
inkLine=("${line[0]}" "${line[1]}" "${line[2]}" $((line[3] - 6)))
read -r inkW inkX < <(dark "${inkLine[@]}" -trim -format '%w %X\n' info: | sed 's/+//')
caretX=$((windowX + line[0] * scale + inkX + inkW))
lineFoot=$((windowY + (line[1] + line[3]) * scale))
if waitFor 15 "the candidate window" candidates &&
  ((candidateX >= caretX - 48 && candidateX <= caretX + 16 && candidateY >= lineFoot - 24 && candidateY <= lineFoot + 24)); then
  pass "candidates at the caret" "the candidate window shows at ${candidateX},${candidateY}, the composition ending at ${caretX},${lineFoot}"
else
  shot
  fail "candidates at the caret" "the candidate window shows at ${candidateX},${candidateY} (${candidateW}x${candidateH}), not under the composition's end at ${caretX},${lineFoot} (screenshot $lastShot)"
fi
typeInto 15 "${line[@]}" " " || true
post "pinyin commits"
if [[ "$text" == "你好" ]]; then
  pass "pinyin commits" "\"nihao\" + space posted $text"
else
  fail "pinyin commits" "\"nihao\" + space posted \"$text\", not 你好"
fi
backToFeed

check "a composition is committed before 提交 acts"
freshComposition
openCompose
typeInto 15 "${line[@]}" jintian || true
typeInto 15 "${line[@]}" " " || true
typeInto 15 "${line[@]}" mingtianjian || true
post "提交 commits"
if [[ "$text" == "今天明天见" ]]; then
  pass "提交 commits" "posted $text"
else
  fail "提交 commits" "\"jintian\" + space, then \"mingtianjian\" still composing, and 提交 posted \"$text\", not 今天明天见"
fi
backToFeed

check "a composition left on a screen lands in no other field"
freshComposition
openCompose
typeInto 15 "${line[@]}" ni || true
tap 20 42   # back
backToFeed
openCompose
typeInto 15 "${line[@]}" hao || true
typeInto 15 "${line[@]}" " " || true
post "leaving commits"
if [[ -n "$text" && "$text" != *你* && "$text" != *[a-zA-Z]* ]]; then
  pass "leaving commits" "\"ni\" left composing on the screen left, then \"hao\" + space in the next one posted $text"
else
  fail "leaving commits" "\"ni\" left composing on the screen left, then \"hao\" + space in the next one posted \"$text\""
fi
backToFeed

# pacedPost MS RUN: "nihao 0" … "nihao 9" typed at MS milliseconds from key to key, then 提交.
pacedText="" pacedWant=""
for ((n = 0; n < 10; n++)); do pacedText+="nihao $n"; pacedWant+="你好$n"; done
pacedPost() {
  local name="in order at $1 ms ($2)"
  check "nihao 0 … nihao 9 typed at $1 ms between keys, run $2"
  freshComposition
  openCompose
  pacedKeys "$1" "$pacedText"
  # The tap comes after the keys, as the display delivers it: what they type is in before it acts.
  post "$name"
  if [[ "$text" == "$pacedWant" ]]; then
    pass "$name" "posted $text"
  else
    fail "$name" "posted \"$text\", not $pacedWant"
  fi
  backToFeed
}
pacedPost 100 1
pacedPost 100 2
pacedPost 50 1
pacedPost 50 2

# sawCandidates LIMIT X Y W H: waits (LIMIT seconds at most) until the field in that area changes,
# true when the candidate window showed meanwhile.
# watching LIMIT COMMAND...: runs COMMAND every 0.2 s until it succeeds, LIMIT seconds at most,
# looking for the candidate window meanwhile ($candidatesSeen 1 when it showed). False when COMMAND
# never succeeded.
candidatesSeen=0
watching() {
  local limit="$1" end
  shift
  candidatesSeen=0
  end=$((SECONDS + limit))
  while :; do
    candidates && candidatesSeen=1
    "$@" && { candidates && candidatesSeen=1; return 0; }
    ((SECONDS < end)) || return 1
    sleep 0.2
  done
}
# redPixels X Y W H: how many red pixels (as the price's digits) that area of the last screenshot has.
redPixels() {
  convert "$lastShot" -crop "$(($3 * scale))x$(($4 * scale))+$(($1 * scale))+$(($2 * scale))" +repage \
    -fx 'r > 0.8 && g < 0.3 && b < 0.3' -format '%[fx:round(mean * w * h)]' info: 2>/dev/null
}
# backTo NAME X,Y,RRGGBB...: the back button until the window shows that screen (three taps at
# most, each given 5 s to show it).
backTo() {
  local name="$1" n end
  shift
  for ((n = 0; n < 3; n++)); do
    tap 20 42
    end=$((SECONDS + 5))
    while ((SECONDS < end)); do
      shot
      matches "$@" && break 2
      sleep 0.3
    done
  done
  screen "$name" "$@"
}

check "a number pad's letter opens no candidate window"
freshComposition
tap 224 552   # 买单
screen "the pay tab" "${payTab[@]}"
tap 292 42    # 我要报销
xdotool mousemove --window "$window" $((160 * scale)) $((400 * scale)) click --repeat 30 --delay 50 5
screen "the notice at its end" "${noticeEnd[@]}"
tap 160 533   # 我已阅读
screen "我要报销" "${form[@]}"
tap 200 446   # 报销金额
screen "报销金额 with its pad" 10,42,$orange "${pad[@]}"
# The price's digits show in red beside its ¥, just above the pad.
priceDigits() { shot; (($(redPixels 132 336 180 16) > 20)); }
pacedKeys 100 a1
if ! watching 15 priceDigits; then
  fail "no candidates on a pad" "\"a1\" in 报销金额 typed no digit (screenshot $lastShot)"
elif ((candidatesSeen)); then
  fail "no candidates on a pad" "\"a1\" in 报销金额 opened the candidate window (screenshot $lastShot)"
else
  pass "no candidates on a pad" "\"a1\" in 报销金额 typed its digit, and no candidate window showed"
fi
backTo "the pay tab" "${payTab[@]}"

check "a number pad takes only its keys"
freshComposition
exchanges() { jq -r --arg id 100200 '.members[$id].wallet.exchanges | length' "$state" 2>/dev/null; }
exchangesBefore="$(exchanges)"
moreExchanges() { local n; n="$(exchanges)" && ((n > exchangesBefore)); }
tap 288 552   # 我
screen "the me tab" "${me[@]}"
tap 80 435    # 矿券兑换
screen "兑换矿券" "${tickets[@]}"
tap 86 531    # 兑换矿券
screen "the exchange card" "${exchangeCard[@]}"
tap 118 257   # its amount
screen "the amount with its pad" "${exchangeCard[@]}" "${pad[@]}"
typeInto 30 75 246 88 22 a15 || true
tap 227 332   # 兑换
if waitFor 60 "the exchange to reach the sandbox" moreExchanges; then
  amount="$(jq -r --arg id 100200 '.members[$id].wallet.exchanges[0].amount' "$state")"
  if [[ "$amount" == "15" ]]; then
    pass "a pad's keys" "\"a15\" in the amount exchanged $amount"
  else
    fail "a pad's keys" "\"a15\" in the amount exchanged $amount, not 15"
  fi
else
  shot
  fail "a pad's keys" "no exchange reached the sandbox (screenshot $lastShot)"
fi
backTo "the me tab" "${me[@]}"

hashOf() { jq -r --arg id 100200 '.members[$id].passwordHash' "$state" 2>/dev/null; }
# passwordCheck NAME LAYOUT OLD NEW TEXT: under that layout, in 修改密码 (from the settings, or the
# me tab), the old password typed as the keys OLD, the new one as the keys NEW (keys as xdotool
# names them on the layout), which type TEXT: the sandbox then logs the member in with TEXT. The
# window takes keys and taps in the order made: each key lands in the field tapped before it.
passwordCheck() {
  local name="$1" layout="$2" old="$3" new="$4" want="$5" hashBefore nextShot digest answer
  setxkbmap "$layout"
  hashBefore="$(hashOf)"
  shot
  if ! matches "${settingsScreen[@]}"; then
    tap 288 552   # 我
    screen "the me tab" "${me[@]}"
    xdotool mousemove --window "$window" $((160 * scale)) $((300 * scale)) click --repeat 20 --delay 50 5
    screen "the me tab's end" "${meEnd[@]}"
    tap 80 495    # 设置
    screen "the settings" "${settingsScreen[@]}"
  fi
  tap 80 130    # 修改密码
  screen "修改密码" "${pwdChange[@]}"
  # (The keys are words of their own.)
  tap 160 129   # the old password
  pressKeys $old
  tap 160 179   # the new one
  pressKeys $new
  tap 160 229   # the new one again
  pressKeys $new
  tap 160 294   # 确定
  # While it waits, a screenshot every 2 s shows what the window said (its message bar).
  nextShot=$SECONDS
  hashChanged() {
    local h
    h="$(hashOf)" && [[ -n "$h" && "$h" != "$hashBefore" ]] && return 0
    if ((SECONDS >= nextShot)); then shot; nextShot=$((SECONDS + 2)); fi
    return 1
  }
  if waitFor 60 "the sandbox to store a new password" hashChanged; then
    digest="$(printf '%s' "$want" | md5sum | cut -d' ' -f1)"
    answer="$(curl -s --max-time 60 --data-urlencode mod=login --data-urlencode userAccount=100200 \
      --data-urlencode "password=$digest" "${api}member.php" || true)"
    if [[ "$(jq -r '.resultBody.resultCode' <<<"$answer" 2>/dev/null)" == "0" ]]; then
      pass "$name" "the password set is the keys typed, $want: the sandbox logs in with it"
    else
      fail "$name" "the sandbox does not log in with $want, the keys typed: the window typed something else"
    fi
  else
    fail "$name" "no new password reached the sandbox (the window meanwhile: the screenshots up to $lastShot)"
  fi
  # The screen goes back to the settings once the password is changed (its message bar over them
  # a moment); else the back button leads there.
  settingsShown() { shot; matches "${settingsScreen[@]}"; }
  waitFor 15 "the settings" settingsShown || backTo "the settings" "${settingsScreen[@]}"
  screen "the settings" "${settingsScreen[@]}"
}

tap 160 552   # 特芽堂
screen "the feed" "${feed[@]}"

check "the daemon restarted while a word is composed"
freshComposition
openCompose
typeInto 15 "${line[@]}" ni || true
goneLine="input method: the ibus daemon went away"
gone="$(logCount "$goneLine")"
connections="$(logCount "$connectedLine")"
addressBefore="$(ibus address 2>/dev/null)"
ibus restart >/dev/null 2>&1 || true
addressChanged() { local a; a="$(ibus address 2>/dev/null)"; [[ "$a" == unix:* && "$a" != "$addressBefore" ]]; }
need 60 "the daemon to start again" addressChanged
engine libpinyin
reconnected() { (($(logCount "$connectedLine") > connections)); }
waitFor 30 "the window to connect to the daemon again" reconnected || true
typeInto 15 "${line[@]}" hao || true
typeInto 15 "${line[@]}" " " || true
post "daemon restarted"
# The word composed before (你, or its pinyin), then the engine's word for hao.
if [[ "$text" =~ ^(你|ni)(好|号)$ ]] && (($(logCount "$goneLine") == gone + 1 && $(logCount "$connectedLine") == connections + 1)); then
  pass "daemon restarted" "\"ni\" composing, the daemon restarted, then \"hao\" + space posted $text: the window let go of the daemon and connected again, saying so once each"
else
  fail "daemon restarted" "\"ni\" composing, the daemon restarted, then \"hao\" + space posted \"$text\" (the window said it went away $(($(logCount "$goneLine") - gone)) times, connected $(($(logCount "$connectedLine") - connections)) times)"
fi
backToFeed

check "the daemon stopped for 10 s while keys are typed and 提交 tapped"
freshComposition
openCompose
stalledLine="input method: the ibus daemon has not answered a key"
againLine="input method: the ibus daemon answers again"
milliseconds() { date +%s%3N; }
kill -STOP "$daemonPid"
stoppedAt="$(milliseconds)"
pacedKeys 80 ni
tappedAt="$(milliseconds)"
tap 279 42   # 提交
storedAt=""
stored() { morePosted && storedAt="$(milliseconds)"; }
until stored || (($(milliseconds) - tappedAt > 10000)); do sleep 0.05; done
if [[ -n "$storedAt" ]]; then
  text="$(newestStatus)"
  if [[ "$text" == "ni" ]] && ((storedAt - tappedAt <= 1000)); then
    pass "daemon stopped" "the daemon stopped, \"ni\" and 提交 posted \"$text\" $((storedAt - tappedAt)) ms after the tap"
  else
    fail "daemon stopped" "the daemon stopped, \"ni\" and 提交 posted \"$text\" $((storedAt - tappedAt)) ms after the tap (\"ni\" within 1000 ms wanted)"
  fi
else
  shot
  fail "daemon stopped" "the daemon stopped, \"ni\" and 提交 posted nothing within 10 s of the tap (screenshot $lastShot)"
fi
# The daemon stays stopped for 10 s in all, the window going on meanwhile.
backToFeed
left=$((10000 - ($(milliseconds) - stoppedAt)))
((left > 0)) && sleep "$(awk -v ms="$left" 'BEGIN { printf "%.3f", ms / 1000 }')"
kill -CONT "$daemonPid"

check "the daemon answers again after the stop"
freshComposition
openCompose
typeInto 15 "${line[@]}" nihao || true
typeInto 15 "${line[@]}" " " || true
post "after the stop"
if [[ "$text" == "你好" ]] && (($(logCount "$stalledLine") == 1 && $(logCount "$againLine") == 1)); then
  pass "after the stop" "\"nihao\" + space posted $text: the window took the daemon's late answer and composes through it again"
else
  fail "after the stop" "\"nihao\" + space posted \"$text\" (the window said $(logCount "$stalledLine") times that the daemon did not answer, $(logCount "$againLine") times that it answers again; once each wanted)"
fi
backToFeed

# layoutCheck NAME LAYOUT ENGINE TEXT KEYS...: under that layout and the engine of its keys, the
# keys in the compose screen post TEXT.
layoutCheck() {
  local name="$1" layout="$2" engineName="$3" want="$4"
  shift 4
  setxkbmap "$layout"
  engine "$engineName"
  openCompose
  pressKeys "$@"
  post "$name"
  if [[ "$text" == "$want" ]]; then
    pass "$name" "under setxkbmap $layout, $* posted $text"
  else
    fail "$name" "under setxkbmap $layout, $* posted \"$text\", not $want"
  fi
  backToFeed
}

check "a German keyboard's keys"
layoutCheck "German keys" de xkb:de::deu '"/@êö' shift+2 shift+7 ISO_Level3_Shift+q dead_circumflex e odiaeresis

check "a French keyboard's keys"
layoutCheck "French keys" fr xkb:fr::fra '&é"12@ë' ampersand eacute quotedbl shift+ampersand shift+eacute \
  ISO_Level3_Shift+agrave shift+dead_circumflex e

# The pinyin engine takes n: the dead key before it composes with nothing, and types nothing.
check "a dead key before pinyin on a German keyboard"
layoutCheck "dead ^ before pinyin" de libpinyin "你2" dead_circumflex n i space 2
layoutCheck "dead ´ before pinyin" de libpinyin "你2" dead_acute n i space 2

check "a password field takes the keys as typed"
freshComposition
passwordCheck "password as typed" us "1 2 3 4 5 6" "n i h a o 1 2 3" "nihao123"
check "a password typed on a German keyboard"
passwordCheck "German password" de "n i h a o 1 2 3" "n i h a o shift+2 shift+7 ISO_Level3_Shift+q" 'nihao"/@'
check "a password typed on a French keyboard"
passwordCheck "French password" fr "n i h a o quotedbl shift+colon ISO_Level3_Shift+agrave" \
  "n i h a o ampersand eacute quotedbl shift+ampersand shift+eacute" 'nihao&é"12'
setxkbmap us

finish
