// The web page around a program (the game's index.html or the editor's editor.html): its canvas,
// the browser's keys, mouse and gamepads as events for the back end (web_backend.cpp), the
// speakers, the player's files kept in the browser, and the page's settings.
//
// Settings by URL parameters: script=URL plays that input script on the virtual clock, as the
// headless back end does; every GRUBO_... parameter but GRUBO_HEADLESS is the setting of that
// name (GRUBO_CLOCK=…, GRUBO_RECORD=…); arg=… (repeated) are the program's arguments, e.g. index.html?arg=/R1&arg=/R2.
//
// window.grubo tells a test (or the curious) what the program did:
//   state        'loading', 'running', 'ended' or 'failed'
//   exitCode     the program's exit code once it ended
//   shots        [{name, hash, tick, computeMs}] for each picture taken (a script's `shot`): hash
//                is the 64-bit hash (16 hex digits) of the picture as a binary PPM, computeMs the
//                time spent running the program until then; with keepPictures=1, picture(i) gives
//                the i-th picture itself (the PPM, in base64)
//   firstFrameMs the time from the page's start to its first frame, in ms
//   ticks, computeMs  the ticks of the clock so far and the time spent running them (not waiting)
//   log          what the program wrote (standard output and standard error), line by line
//   files()      the names of the player's files; readFile(name) gives one's bytes
//   sound        the speakers: rate, state of the audio context, samples sent to it, samples
//                played and the loudest of them (they start on the first key or click)
//   syncing      true while the player's files are being written to the browser's storage
'use strict';

var Module = (function () {
  const params = new URLSearchParams(location.search);
  const filesDirectory = '/home/web_user/.local/share/grubo';
  const scriptPath = '/script/input.txt';
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const status = document.getElementById('status');
  let image = null;

  // keepPictures=1 keeps each picture itself, for a test to look at a difference (grubo.picture).
  const keepPictures = params.get('keepPictures') === '1', pictures = [];
  let reportedAt = performance.now();
  const grubo = {
    state: 'loading', exitCode: null, syncing: false, sound: { rate: 0, state: 'off', sent: 0, played: 0, peak: 0 }, shots: [], firstFrameMs: null, ticks: 0, computeMs: 0, log: [],
    scripted: params.has('script'),
    files: () => FS.readdir(filesDirectory).filter((n) => FS.isFile(FS.stat(filesDirectory + '/' + n).mode)),
    readFile: (name) => FS.readFile(filesDirectory + '/' + name),
    picture: (i) => (pictures[i] ? btoa(Array.from(pictures[i], (b) => String.fromCharCode(b)).join('')) : null),
  };
  window.grubo = grubo;

  const say = (text) => { status.textContent = text; };
  let noticeTimer = 0;

  // ---- keys, by the key's place on the keyboard (KeyboardEvent.code), so any layout plays ----
  // The KeyCodes of a PC keyboard; codes above 0x73 are sent after the 0xE0 prefix (scan code + 0x58).
  const keyCodes = {
    Escape: 1, Digit1: 2, Digit2: 3, Digit3: 4, Digit4: 5, Digit5: 6, Digit6: 7, Digit7: 8, Digit8: 9, Digit9: 10,
    Digit0: 11, Minus: 12, Equal: 13, Backspace: 14, Tab: 15, KeyQ: 16, KeyW: 17, KeyE: 18, KeyR: 19, KeyT: 20,
    KeyY: 21, KeyU: 22, KeyI: 23, KeyO: 24, KeyP: 25, BracketLeft: 26, BracketRight: 27, Enter: 28,
    ControlLeft: 29, KeyA: 30, KeyS: 31, KeyD: 32, KeyF: 33, KeyG: 34, KeyH: 35, KeyJ: 36, KeyK: 37, KeyL: 38,
    Semicolon: 39, Quote: 40, Backquote: 41, ShiftLeft: 42, Backslash: 43, KeyZ: 44, KeyX: 45, KeyC: 46,
    KeyV: 47, KeyB: 48, KeyN: 49, KeyM: 50, Comma: 51, Period: 52, Slash: 53, ShiftRight: 54,
    NumpadMultiply: 55, AltLeft: 56, Space: 57, CapsLock: 58, F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64,
    F7: 65, F8: 66, F9: 67, F10: 68, NumLock: 69, ScrollLock: 70, Numpad7: 71, Numpad8: 72, Numpad9: 73,
    NumpadSubtract: 74, Numpad4: 75, Numpad5: 76, Numpad6: 77, NumpadAdd: 78, Numpad1: 79, Numpad2: 80,
    Numpad3: 81, Numpad0: 82, NumpadDecimal: 83, IntlBackslash: 86, F11: 87, F12: 88,
    NumpadEnter: 116, ControlRight: 117, NumpadDivide: 141, AltRight: 144, Home: 159, ArrowUp: 160,
    PageUp: 161, ArrowLeft: 163, ArrowRight: 165, End: 167, ArrowDown: 168, PageDown: 169, Insert: 170,
    Delete: 171, MetaLeft: 0x5B + 0x58, MetaRight: 0x5C + 0x58, ContextMenu: 0x5D + 0x58,
  };
  // The event kinds of web_backend.cpp.
  const KEY_DOWN = 1, KEY_UP = 2, CHARACTER = 3, MOUSE_MOVED = 4, MOUSE_BUTTON = 5;
  const PAD_PLUGGED = 6, PAD_UNPLUGGED = 7, PAD_CONTROL = 8, VOLUME = 9;
  const events = [];
  const held = new Set();
  let swallowEnter = false;
  const volumeHeld = new Set();

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  }

  function onKey(e, down) {
    if (e.target && e.target.closest && e.target.closest('#bar')) return;
    startSpeakers();
    const code = e.code;
    if (down && code === 'Enter' && e.altKey) {
      toggleFullScreen();
      swallowEnter = true;
      e.preventDefault();
      return;
    }
    if (code === 'Enter' && swallowEnter) {
      if (!down) swallowEnter = false;
      e.preventDefault();
      return;
    }
    // Ctrl+Minus and Ctrl+Plus (or Ctrl+=) turn the master volume down and up, the program sees neither.
    const direction = code === 'Minus' || code === 'NumpadSubtract' ? -1 : code === 'Equal' || code === 'NumpadAdd' ? 1 : 0;
    if (direction && (down ? e.ctrlKey : volumeHeld.has(code))) {
      if (down) {
        volumeHeld.add(code);
        events.push([VOLUME, direction]);
      } else {
        volumeHeld.delete(code);
      }
      e.preventDefault();
      return;
    }
    if (code === 'PrintScreen') {
      events.push([down ? KEY_DOWN : KEY_UP, 130], [down ? KEY_DOWN : KEY_UP, 143]);
      e.preventDefault();
      return;
    }
    const keyCode = keyCodes[code];
    if (!keyCode) return;
    e.preventDefault();
    if (down) {
      held.add(keyCode);
      events.push([KEY_DOWN, keyCode]);
      // The browser's layout decides the character of the key just pressed.
      const chars = Array.from(e.key);
      if (chars.length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey) events.push([CHARACTER, chars[0].codePointAt(0)]);
    } else {
      held.delete(keyCode);
      events.push([KEY_UP, keyCode]);
    }
  }
  window.addEventListener('keydown', (e) => onKey(e, true));
  window.addEventListener('keyup', (e) => onKey(e, false));
  // Keys let go while the page is not looked at would stay down.
  window.addEventListener('blur', () => {
    for (const keyCode of held) events.push([KEY_UP, keyCode]);
    held.clear();
  });

  // ---- the mouse, over the picture: x 0..639, y 0..199 as the mouse driver counts ----
  function mouseAt(e) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) * 640 / r.width), y = Math.floor((e.clientY - r.top) * 200 / r.height);
    events.push([MOUSE_MOVED, Math.min(639, Math.max(0, x)), Math.min(199, Math.max(0, y))]);
  }
  const buttonBit = (e) => (e.button === 0 ? 1 : e.button === 2 ? 2 : 0);
  canvas.addEventListener('mousemove', mouseAt);
  canvas.addEventListener('mousedown', (e) => {
    startSpeakers();
    canvas.focus();
    mouseAt(e);
    if (buttonBit(e)) events.push([MOUSE_BUTTON, buttonBit(e), 1]);
    e.preventDefault();
  });
  window.addEventListener('mouseup', (e) => { if (buttonBit(e)) events.push([MOUSE_BUTTON, buttonBit(e), 0]); });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // ---- gamepads: the browser's standard mapping numbered as the native build's pads are ----
  // Standard buttons to the pad controls (a, b, x, y, back, guide, start, leftstick, rightstick,
  // leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright); the triggers are axes there.
  const padButtons = { 0: 0, 1: 1, 2: 2, 3: 3, 8: 4, 16: 5, 9: 6, 10: 7, 11: 8, 4: 9, 5: 10, 12: 11, 13: 12, 14: 13, 15: 14 };
  const firstPadAxis = 21;
  const padSlots = [null, null];  // the browser's gamepad index of pad 0 and pad 1
  const padNames = ['', ''];
  const padState = [{}, {}];
  let padsLooked = 0;

  function lookAtPads() {
    if (!navigator.getGamepads) return;
    const now = performance.now();
    if (now - padsLooked < 8) return;
    padsLooked = now;
    const pads = Array.from(navigator.getGamepads()).filter((p) => p && p.connected);
    for (let slot = 0; slot < 2; ++slot) {
      if (padSlots[slot] !== null && !pads.some((p) => p.index === padSlots[slot])) {
        padSlots[slot] = null;
        padState[slot] = {};
        events.push([PAD_UNPLUGGED, slot]);
      }
    }
    for (const pad of pads) {
      let slot = padSlots.indexOf(pad.index);
      if (slot < 0) {
        // Pads take the lowest free number as they are plugged in, up to two.
        slot = padSlots.indexOf(null);
        if (slot < 0) continue;
        padSlots[slot] = pad.index;
        padNames[slot] = pad.id;
        events.push([PAD_PLUGGED, slot]);
      }
      const state = padState[slot];
      const report = (control, value) => {
        if (state[control] !== value) {
          state[control] = value;
          events.push([PAD_CONTROL, slot, control, value]);
        }
      };
      pad.buttons.forEach((b, i) => {
        if (i === 6 || i === 7) report(firstPadAxis + 4 + (i - 6), Math.round(b.value * 32767));
        else if (i in padButtons) report(padButtons[i], b.pressed ? 1 : 0);
      });
      pad.axes.slice(0, 4).forEach((v, i) => report(firstPadAxis + i, Math.max(-32768, Math.min(32767, Math.round(v * 32767)))));
    }
  }

  // ---- the speakers: they start on the first key or click, as browsers ask ----
  let speakerRate = 0, audio = null, speakers = null, speakersWanted = false;

  function startSpeakers() {
    if (grubo.scripted) return;
    speakersWanted = true;
    if (audio || !speakerRate) return;
    const rate = speakerRate;
    try {
      audio = new AudioContext({ sampleRate: rate });
    } catch (e) {
      audio = new AudioContext();
    }
    const context = audio;
    if (context.audioWorklet) {
      context.audioWorklet.addModule('audio_worklet.js').then(() => {
        if (audio !== context) return;
        const node = new AudioWorkletNode(context, 'grubo-speakers', { processorOptions: { rate }, outputChannelCount: [1] });
        node.connect(context.destination);
        node.port.onmessage = (e) => Object.assign(grubo.sound, e.data);
        speakers = (samples) => {
          node.port.postMessage(samples);
          grubo.sound.sent += samples.length;
        };
        say('');
      }, (e) => console.warn('no AudioWorklet for the speakers:', e));
    } else {
      speakers = scriptProcessorSpeakers(context, rate);
    }
    context.resume().then(() => { grubo.sound.state = context.state; });
    grubo.sound.rate = context.sampleRate;
  }

  // Where a page has no AudioWorklet (served over plain http from another machine), the same
  // queue (audio_worklet.js) on the page's own thread.
  function scriptProcessorSpeakers(context, rate) {
    const perTick = rate / 70, cushion = Math.round(perTick * 3), longest = Math.round(perTick * 8);
    let chunks = [], queued = 0, offset = 0;
    const node = context.createScriptProcessor(1024, 0, 1);
    node.onaudioprocess = (e) => {
      const out = e.outputBuffer.getChannelData(0);
      let i = 0;
      while (i < out.length && chunks.length) {
        const chunk = chunks[0], n = Math.min(out.length - i, chunk.length - offset);
        for (let k = 0; k < n; ++k) out[i + k] = chunk[offset + k] / 32768;
        i += n;
        offset += n;
        queued -= n;
        grubo.sound.played += n;
        if (offset === chunk.length) {
          chunks.shift();
          offset = 0;
        }
      }
      out.fill(0, i);
    };
    node.connect(context.destination);
    say('');
    return (samples) => {
      grubo.sound.sent += samples.length;
      if (queued > longest) return;
      if (queued === 0) {
        chunks.push(new Int16Array(cushion));
        queued += cushion;
      }
      chunks.push(samples);
      queued += samples.length;
    };
  }

  // ---- the player's files, kept in the browser (IndexedDB) ----
  let syncing = false, syncAgain = false;
  function syncFiles() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = grubo.syncing = true;
    FS.syncfs(false, (error) => {
      if (error) console.warn('the files could not be kept in the browser:', error);
      syncing = grubo.syncing = false;
      if (syncAgain) {
        syncAgain = false;
        syncFiles();
      }
    });
  }
  // Every save ends with a rename of the finished file over the old one; that is when they go to the browser.
  function keepFilesAfterChanges() {
    for (const change of ['rename', 'unlink']) {
      const original = FS[change];
      FS[change] = function () {
        const result = original.apply(this, arguments);
        if (String(arguments[arguments.length - 1]).startsWith(filesDirectory)) syncFiles();
        return result;
      };
    }
  }

  // An arena or option set from the player's disk joins the player's files.
  const importInput = document.getElementById('importFile');
  document.getElementById('import').addEventListener('click', () => importInput.click());
  importInput.addEventListener('change', async () => {
    for (const file of importInput.files) {
      if (!/^[A-Za-z0-9_\-!#$%&'()@^{}~]{1,8}\.(lev|dat)$/i.test(file.name) || file.size > 1 << 20) {
        say(file.name + ' is not an arena (NAME.lev) or option set (NAME.dat) file');
        continue;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      const temporary = filesDirectory + '/.import.tmp';
      FS.writeFile(temporary, bytes);
      FS.rename(temporary, filesDirectory + '/' + file.name);
      say(file.name + ' imported');
    }
    importInput.value = '';
    canvas.focus();
  });

  // Any of the player's files (and a recording, GRUBO_RECORD) goes to the player's disk.
  const download = document.getElementById('download');
  function downloadable() {
    const names = grubo.files().filter((n) => !n.startsWith('.')).map((n) => filesDirectory + '/' + n);
    // A relative GRUBO_RECORD is in the start directory, the root of the page's file system.
    const record = ENV.GRUBO_RECORD && (ENV.GRUBO_RECORD.startsWith('/') ? ENV.GRUBO_RECORD : '/' + ENV.GRUBO_RECORD);
    if (record && FS.analyzePath(record).exists) names.push(record);
    return names;
  }
  download.addEventListener('focus', () => {
    download.length = 1;
    for (const path of downloadable()) download.add(new Option(path.slice(path.lastIndexOf('/') + 1), path));
  });
  download.addEventListener('change', () => {
    const path = download.value;
    download.value = '';
    if (!path) return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([FS.readFile(path)], { type: 'application/octet-stream' }));
    link.download = path.slice(path.lastIndexOf('/') + 1);
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    canvas.focus();
  });
  document.getElementById('fullscreen').addEventListener('click', () => {
    toggleFullScreen();
    canvas.focus();
  });

  // ---- what the back end calls (web_backend.cpp, picture_hash.cpp) ----
  window.gruboPage = {
    showFrame(rgba, width, height) {
      if (!image || image.width !== width || image.height !== height) {
        canvas.width = width;
        canvas.height = height;
        image = context.createImageData(width, height);
      }
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
      if (grubo.firstFrameMs === null) grubo.firstFrameMs = performance.now();
    },
    nextEvent(heap, at) {
      if (!events.length) lookAtPads();
      const e = events.shift();
      if (!e) return 0;
      for (let i = 1; i < e.length; ++i) heap[at + i - 1] = e[i];
      return e[0];
    },
    padName: (pad) => padNames[pad] || '',
    speakerStart(rate) {
      if (rate === speakerRate) return;
      speakerRate = rate;
      if (audio) {
        audio.close();
        audio = null;
        speakers = null;
      }
      if (speakersWanted) startSpeakers();
    },
    speakerPlay(samples) {
      if (speakers) speakers(new Int16Array(samples));
    },
    ticksDone(ticks, computeMs) {
      grubo.ticks = ticks;
      grubo.computeMs = computeMs;
      reportedAt = performance.now();
    },
    pictureTaken(name, hash, ppm, tick) {
      // The time spent running the program up to this picture (since the back end's last word).
      const computeMs = grubo.computeMs + performance.now() - reportedAt;
      grubo.shots.push({ name, hash, tick, computeMs });
      if (keepPictures) pictures.push(ppm.slice());
    },
    notice(text, seconds) {
      clearTimeout(noticeTimer);
      say(text);
      if (seconds > 0) noticeTimer = setTimeout(() => say(''), seconds * 1000);
    },
    // A pad rumbles a moment where the browser can, as the native build makes it rumble.
    rumble(pad) {
      const gamepad = padSlots[pad] === null || !navigator.getGamepads ? null : navigator.getGamepads()[padSlots[pad]];
      if (gamepad && gamepad.vibrationActuator)
        gamepad.vibrationActuator.playEffect('dual-rumble', { duration: 150, strongMagnitude: 0x4000 / 0xffff, weakMagnitude: 0xc000 / 0xffff }).catch(() => {});
    },
    programEnds() {
      if (audio) audio.close();
      audio = null;
      speakers = null;
    },
  };

  const logLine = (text) => {
    grubo.log.push(text);
    console.log(text);
  };

  return {
    thisProgram: document.body.dataset.program,
    arguments: params.getAll('arg'),
    print: logLine,
    printErr: logLine,
    preRun: [() => {
      // The page is always its own back end: a headless run would never hand the browser back.
      for (const [name, value] of params) if (name.startsWith('GRUBO_') && name !== 'GRUBO_HEADLESS') ENV[name] = value;
      FS.mkdirTree(filesDirectory);
      FS.mount(IDBFS, {}, filesDirectory);
      addRunDependency('player files');
      FS.syncfs(true, (error) => {
        if (error) console.warn('the files kept in the browser could not be read:', error);
        keepFilesAfterChanges();
        removeRunDependency('player files');
      });
      if (grubo.scripted) {
        addRunDependency('input script');
        fetch(params.get('script')).then((r) => {
          if (!r.ok) throw new Error('the input script ' + params.get('script') + ': ' + r.status);
          return r.text();
        }).then((text) => {
          FS.mkdirTree(scriptPath.slice(0, scriptPath.lastIndexOf('/')));
          FS.writeFile(scriptPath, text);
          ENV.GRUBO_SCRIPT = scriptPath;
          removeRunDependency('input script');
        }, (error) => {
          grubo.state = 'failed';
          say(String(error));
          console.error(String(error));
        });
      }
    }],
    onRuntimeInitialized() {
      grubo.state = 'running';
      say(grubo.scripted ? 'Playing the input script' : 'Press a key or click for sound');
      canvas.focus();
    },
    onExit(code) {
      syncFiles();
      grubo.exitCode = code;
      grubo.state = 'ended';
      say('The program ended' + (code ? ' (exit code ' + code + ')' : '') + '. Reload the page to start it again.');
    },
    onAbort(what) {
      grubo.state = 'failed';
      say('The program stopped: ' + what);
    },
  };
})();
