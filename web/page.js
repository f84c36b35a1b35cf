// The page around the program: the grid it paints from the program's
// frames, the keys, clicks, taps and pastes it hands the program as events,
// the buttons for a touch screen, the layer a screen reader reads, the end
// of a run and Start again. window.tumblix holds what the last frame shows
// (rows, attributes, cursor), the grid's canvas and the last run's exit code
// (null while a run is on) and the lesson as a link, for tests and tools.
'use strict';
(function () {
  const has = (code) => Object.hasOwn(window.tumblixTexts, code);
  const browsers = Array.from(navigator.languages || [navigator.language || '']);
  let texts = null;

  const byId = (id) => document.getElementById(id);
  const whole = byId('page'), board = byId('board'), canvas = byId('grid'), typing = byId('type');
  const textBox = byId('text'), status = byId('status'), keys = byId('keys'), turn = byId('turn');
  const draw = window.tumblixDraw(canvas);
  const reader = window.tumblixReader(byId('aside'));

  // The buttons for what a touch keyboard lacks, and the event each sends.
  const buttons = [['left', 'ArrowLeft'], ['up', 'ArrowUp'], ['right', 'ArrowRight'], ['down', 'ArrowDown'],
                   ['enter', 'Enter'], ['escape', 'Escape'], ['backspace', 'Backspace'], ['menu', '/'],
                   ['again', null]];
  const made = new Map();
  for (const [name] of buttons) {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = 'key-' + name;
    // The focus stays where it was, so a tablet's own keyboard does not
    // come and go.
    button.addEventListener('mousedown', (event) => event.preventDefault());
    keys.appendChild(button);
    made.set(name, button);
  }
  // Start again goes under the grid, where the closing message says it is,
  // and only while it can be pressed; the grid makes room for it.
  const again = made.get('again');
  byId('screen').appendChild(again);
  function offer(shown) {
    if (again.hidden === !shown) return;
    again.hidden = !shown;
    fit();
  }

  function language(code) {
    texts = window.tumblixTexts[code];
    document.documentElement.lang = code;
    document.title = texts.title;
    keys.setAttribute('aria-label', texts.keysLabel);
    typing.setAttribute('aria-label', texts.worksheet);
    turn.textContent = texts.turn;
    for (const [name, button] of made) {
      [button.textContent, button.title] = texts.keys[name];
      button.setAttribute('aria-label', texts.keys[name][1]);
    }
    reader.language(texts);
  }
  language(browsers.map((tag) => tag.split('-')[0].toLowerCase()).find(has) || 'en');

  // The grid as large as the board leaves room for, each cell whole device
  // pixels, about twice as tall as wide; the buttons go beside it in a wide
  // window, under it otherwise; a phone held upright is asked to turn.
  function fit() {
    whole.classList.toggle('side', innerWidth > 1.5 * innerHeight);
    turn.hidden = !(innerHeight > innerWidth && innerWidth < 600);
    const ratio = window.devicePixelRatio || 1;
    const room = board.getBoundingClientRect();
    const w = Math.max(3, Math.floor(Math.min(room.width * ratio / 80, room.height * ratio / 25 / 1.8)));
    const h = Math.max(6, Math.min(Math.floor(room.height * ratio / 25), 2 * w));
    draw.size(w, h);
    const cssWidth = 80 * w / ratio, cssHeight = 25 * h / ratio;
    Object.assign(canvas.style, {
      width: cssWidth + 'px', height: cssHeight + 'px',
      left: Math.max(0, Math.round((room.width - cssWidth) / 2 * ratio) / ratio) + 'px',
      top: Math.max(0, Math.round((room.height - cssHeight) / 2 * ratio) / ratio) + 'px',
    });
  }
  window.addEventListener('resize', fit);
  // A change of zoom changes devicePixelRatio without always a resize.
  (function watchRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => { fit(); watchRatio(); },
                                                                             { once: true });
  })();

  // The PC's blink: the blinking characters and the cursor.
  setInterval(() => { draw.blink(); draw.blinkCursor(); }, 267);

  // The program's side of the contract.
  let module = null;
  let events = [];       // sent, not yet taken by the program
  let waiting = null;    // wakes the program from its wait
  let timer = 0;
  let running = false;
  let wrote = false;     // the run showed a frame
  let breakEnded = false;
  let restart = false;   // Start again was pressed at the closing message
  let locks = 0;
  let out = [], err = [];
  let readerDue = false;

  function wake() {
    if (!waiting) return;
    clearTimeout(timer);
    const resume = waiting;
    waiting = null;
    resume();
  }

  function closing() {
    // The closing message: a run on, and nothing but the last two rows.
    const chars = draw.chars();
    if (!running || !wrote) return false;
    for (let i = 0; i < 23 * 80; ++i) if (chars[i] !== 0x20 && chars[i] !== 0) return false;
    return true;
  }

  const page = {
    frame(chars, attrs, cursor) {
      wrote = true;
      draw.frame(chars, attrs, cursor);
      offer(closing());
      // The screen reader's layer after the paint, once for frames that come
      // together (a Compute's cells one after the other).
      if (!readerDue) {
        readerDue = true;
        setTimeout(() => {
          readerDue = false;
          reader.frame(draw.chars(), draw.attrs());
        });
      }
    },
    bell() {
      canvas.classList.add('bell');
      setTimeout(() => canvas.classList.remove('bell'), 150);
    },
    wait(timeoutMs, resume) {
      waiting = resume;
      if (timeoutMs >= 0) timer = setTimeout(wake, timeoutMs);
    },
    pending: () => events.length,
    next: () => (events.length ? events.shift() : ''),
    locks: () => locks,
    leave(ctrlBreak) {
      breakEnded = ctrlBreak !== 0;
    },
    query: () => location.search.replace(/^\?/, ''),
    languages: () => browsers.join(','),
    language(code) {
      if (has(code)) language(code);
    },
  };

  function send(event) {
    if (!running) return;
    events.push(event);
    wake();
  }

  // A key by its name; Ctrl-C and Pause are Ctrl-Break. Ctrl-V is left to
  // the browser, so it pastes.
  const named = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End', 'PageUp', 'PageDown',
                         'Insert', 'Delete', 'Enter', 'Escape', 'Backspace', 'Tab',
                         'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10']);
  const older = { Esc: 'Escape', Left: 'ArrowLeft', Right: 'ArrowRight', Up: 'ArrowUp', Down: 'ArrowDown',
                  Del: 'Delete' };
  function keyEvent(event) {
    const key = older[event.key] || event.key;
    const ctrl = event.ctrlKey && !event.altKey, alt = event.altKey && !event.ctrlKey;
    if (key === 'Pause' || (ctrl && key.toLowerCase() === 'c')) return 'Break';
    const mods = (ctrl ? 'Ctrl+' : '') + (alt ? 'Alt+' : '');
    if (named.has(key)) return mods + (event.shiftKey ? 'Shift+' : '') + key;
    if ([...key].length !== 1 || event.metaKey) return null;
    // With Ctrl, a letter or one of @ [ \ ] ^ _ is a control character.
    if (ctrl) return /^[a-z@[\\\]^_]$/i.test(key) && key.toLowerCase() !== 'v' ? 'Ctrl+' + key.toLowerCase() : null;
    return mods + key;
  }

  document.addEventListener('keydown', (event) => {
    if (event.getModifierState) {
      locks = (event.getModifierState('CapsLock') ? 0x40 : 0) | (event.getModifierState('NumLock') ? 0x20 : 0) |
              (event.getModifierState('ScrollLock') ? 0x10 : 0);
    }
    if (event.isComposing || !running) return;
    const name = keyEvent(event);
    if (name === null) return;
    event.preventDefault();
    send(name);
  });
  // What a touch keyboard types comes as input to the hidden field, not as
  // keys with names.
  function typed() {
    for (const c of typing.value) send(c === '\n' ? 'Enter' : c);
    typing.value = '';
  }
  typing.addEventListener('input', (event) => {
    if (event.isComposing) return;
    if (event.inputType === 'deleteContentBackward') send('Backspace');
    else if (event.inputType === 'insertLineBreak') send('Enter');
    typed();
  });
  typing.addEventListener('compositionend', typed);
  document.addEventListener('paste', (event) => {
    if (!running) return;
    event.preventDefault();
    send('Paste ' + event.clipboardData.getData('text/plain'));
  });

  // A click or a tap is the cell it hits; a tap also brings up the device's
  // keyboard, through the hidden field.
  function cellAt(event) {
    const rect = canvas.getBoundingClientRect();
    const column = Math.min(80, Math.max(1, Math.floor((event.clientX - rect.left) / rect.width * 80) + 1));
    const row = Math.min(25, Math.max(1, Math.floor((event.clientY - rect.top) / rect.height * 25) + 1));
    return `${row} ${column}`;
  }
  canvas.addEventListener('pointerdown', (event) => {
    if (event.button === 0) send('Click ' + cellAt(event));
  });
  canvas.addEventListener('mousedown', (event) => event.preventDefault());
  canvas.addEventListener('click', () => typing.focus());
  // The wheel: one step for each notch of a mouse's wheel (about 100 pixels,
  // or three lines), a touchpad's small moves added up to as much.
  let wheel = 0;
  canvas.addEventListener('wheel', (event) => {
    event.preventDefault();
    wheel += event.deltaY * [1, 100 / 3, innerHeight][event.deltaMode];
    for (; wheel <= -100; wheel += 100) send('WheelUp ' + cellAt(event));
    for (; wheel >= 100; wheel -= 100) send('WheelDown ' + cellAt(event));
  }, { passive: false });

  for (const [name, event] of buttons) {
    if (event) {
      made.get(name).addEventListener('click', () => {
        if (running) send(event);
        else if (event === 'Enter' && wrote) run();
      });
    }
  }
  again.addEventListener('click', () => {
    if (!running) {
      if (module) run();
    } else if (closing()) {
      restart = true;
      send('Enter');
    }
  });

  function run() {
    running = true;
    wrote = false;
    breakEnded = false;
    restart = false;
    events = [];
    out = [];
    err = [];
    window.tumblix.exitCode = null;
    offer(false);
    status.textContent = '';
    textBox.hidden = true;
    board.hidden = false;
    fit();
    typing.focus();
    module.ccall('main', 'number', [], [], { async: true }).then(ended);
  }

  function ended(code) {
    running = false;
    const lines = [];
    if (wrote) {
      // The last screen stays; the run-time error's line and a Ctrl-C go
      // below it.
      lines.push(...err);
      if (breakEnded) lines.push('^C');
    } else {
      // --help, --version or a refused link: the text in place of the grid.
      board.hidden = true;
      textBox.hidden = false;
      textBox.textContent = err.concat(out).join('\n');
    }
    lines.push(texts.stopped.replace('{code}', code));
    status.textContent = lines.join('\n');
    offer(wrote);
    window.tumblix.exitCode = code;
    fit();
    if (restart && wrote) run();
  }

  // After the end, a press of Enter starts again; not the repeats of the
  // Enter that ended the run, held down. (A key's release is not waited
  // for: it may never come, as when it went to another window.)
  document.addEventListener('keydown', (event) => {
    if (running || !wrote || event.key !== 'Enter' || event.repeat || !module) return;
    // The Enter that starts the run is not its first key.
    event.preventDefault();
    event.stopImmediatePropagation();
    run();
  }, true);
  window.addEventListener('beforeunload', (event) => {
    if (!running) return;
    event.preventDefault();
    event.returnValue = '';
  });

  const rows = () => {
    const chars = draw.chars(), list = [];
    for (let r = 0; r < 25; ++r) list.push(String.fromCharCode(...chars.subarray(r * 80, r * 80 + 80)));
    return list;
  };
  const attributes = () => {
    const attrs = draw.attrs(), list = [];
    for (let r = 0; r < 25; ++r) list.push(Array.from(attrs.subarray(r * 80, r * 80 + 80)));
    return list;
  };
  // lesson(): the worksheet as it stands as a link's query string, from the
  // program, which may be waiting for a key meanwhile.
  const lesson = () => (module ? module.UTF8ToString(module._tumblix_lesson()) : '');
  window.tumblix = { rows, attributes, cursor: draw.cursor, grid: canvas, exitCode: null, lesson };

  // A program that cannot start says so, in place of "loading".
  function failed(message) {
    status.textContent = message;
    board.hidden = true;
  }
  status.textContent = texts.loading;
  again.hidden = true;
  fit();
  const program = window.tumblixModule;
  if (!program) {
    failed(typeof WebAssembly !== 'object' ? texts.noWasm
      : window.tumblixWasm && typeof DecompressionStream !== 'function' ? texts.old : texts.broken);
    return;
  }
  // A program that fails during a run cannot run again: Start again loads
  // the page anew.
  const aborted = () => {
    running = false;
    module = null;
    status.textContent = texts.failed;
    again.onclick = () => location.reload();
    offer(true);
  };
  Object.assign(program.settings, { page, onOut: (line) => out.push(line), onErr: (line) => err.push(line),
                                    onAbort: () => { if (module) aborted(); } });
  program.ready.then((instance) => {
    module = instance;
    run();
  }, () => failed(texts.broken));
})();
