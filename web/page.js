// The page around the program: an xterm.js grid of 80 x 25 that shows the
// bytes the program writes and hands it the keys, clicks and taps; the key
// buttons for a tablet; the link's query string handed to the program, which
// reads it; the end of a run and Start again. window.tumblix keeps the grid's Terminal
// and the last run's exit code (null while a run is on) for tests and tools.
'use strict';
(function () {
  const encoder = new TextEncoder();

  // The language: the one the link names (language=de, handed to the
  // program with the rest), else the first of the browser's whose part
  // before "-" the page has, else English; the program is told that one.
  const has = (code) => Object.hasOwn(window.tumblixTexts, code);
  // Read from the link's names as the program reads them, only %XX decoded.
  function decode(text) {
    const bytes = [];
    text.split(/(%[0-9A-Fa-f]{2})/).forEach((piece, i) => {
      if (i % 2) bytes.push(parseInt(piece.slice(1), 16));
      else bytes.push(...encoder.encode(piece));
    });
    return bytes;
  }
  const linked = window.location.search.replace(/^\?/, '').split('&')
    .map((part) => new TextDecoder().decode(Uint8Array.from(decode(part))))
    .find((part) => part === 'language' || part.startsWith('language='));
  const browsers = (navigator.languages || [navigator.language || '']).map((tag) => tag.split('-')[0].toLowerCase());
  const chosen = linked === undefined ? browsers.find(has) || 'en' : null;
  const named = linked === undefined ? '' : linked.slice('language='.length);
  const language = chosen || (has(named) ? named : 'en');
  const texts = window.tumblixTexts[language];
  document.documentElement.lang = language;

  // The PC's sixteen colours. The program sends them as 24-bit colours; the
  // theme holds the same values, in the ANSI order.
  const pc = ['#000000', '#0000AA', '#00AA00', '#00AAAA', '#AA0000', '#AA00AA', '#AA5500', '#AAAAAA',
              '#555555', '#5555FF', '#55FF55', '#55FFFF', '#FF5555', '#FF55FF', '#FFFF55', '#FFFFFF'];
  const theme = {
    background: pc[0], foreground: pc[7], cursor: pc[7], cursorAccent: pc[0],
    black: pc[0], red: pc[4], green: pc[2], yellow: pc[6], blue: pc[1], magenta: pc[5], cyan: pc[3], white: pc[7],
    brightBlack: pc[8], brightRed: pc[12], brightGreen: pc[10], brightYellow: pc[14], brightBlue: pc[9],
    brightMagenta: pc[13], brightCyan: pc[11], brightWhite: pc[15],
  };

  // What xterm sends for each key the buttons stand in for.
  const buttons = [
    ['left', '\x1b[D'], ['up', '\x1b[A'], ['down', '\x1b[B'], ['right', '\x1b[C'], ['home', '\x1b[H'],
    ['end', '\x1b[F'], ['pageUp', '\x1b[5~'], ['pageDown', '\x1b[6~'], ['escape', '\x1b'], ['f1', '\x1bOP'],
    ['enter', '\r'], ['backspace', '\x7f'], ['slash', '/'],
  ];

  const grid = document.getElementById('grid');
  const textBox = document.getElementById('text');
  const endBox = document.getElementById('end');
  const status = document.getElementById('status');
  const again = document.getElementById('again');
  const keys = document.getElementById('keys');

  document.title = texts.title;
  again.textContent = texts.again;
  grid.setAttribute('aria-label', texts.gridLabel);
  keys.setAttribute('aria-label', texts.keysLabel);

  // The system's monospace font, nothing bold; the box characters are
  // xterm.js's own glyphs.
  const terminal = new Terminal({
    cols: 80, rows: 25, scrollback: 0, fontFamily: 'monospace', fontSize: 16, fontWeight: 'normal',
    fontWeightBold: 'normal', drawBoldTextInBrightColors: false, customGlyphs: true, minimumContrastRatio: 1,
    theme,
  });
  // lesson(): the worksheet as it stands as a link's query string, from the
  // program, which may be waiting for a key meanwhile.
  window.tumblix = { terminal, exitCode: null, lesson: () => module.UTF8ToString(module._tumblix_lesson()) };
  terminal.open(grid);
  try {
    const webgl = new WebglAddon.WebglAddon();
    webgl.onContextLoss(() => webgl.dispose());
    terminal.loadAddon(webgl);
  } catch (e) {
    // xterm.js's own renderer draws the grid instead.
  }

  // The font is scaled so that the grid fills the window above the buttons.
  function fit() {
    const screen = grid.querySelector('.xterm-screen');
    const whole = document.getElementById('page');
    for (let step = 0; step < 4; ++step) {
      const rect = screen.getBoundingClientRect();
      // Everything but the grid's cells: its border, the end's lines, the
      // buttons; measured to the buttons' bottom, as the page itself is as
      // tall as the window whatever it holds.
      const used = keys.getBoundingClientRect().bottom - whole.getBoundingClientRect().top;
      const room = window.innerHeight - (used - rect.height) - 4;
      const scale = Math.min((window.innerWidth - 16) / rect.width, room / rect.height);
      const size = Math.max(4, Math.floor(terminal.options.fontSize * scale * 4) / 4);
      if (!isFinite(size) || Math.abs(size - terminal.options.fontSize) < 0.25) break;
      terminal.options.fontSize = size;
    }
    // Cells are whole pixels, so the size found can be a little too big: it
    // goes down a step at a time until the grid and the buttons fit.
    const fits = () => screen.getBoundingClientRect().width <= window.innerWidth - 16 &&
      keys.getBoundingClientRect().bottom - whole.getBoundingClientRect().top <= window.innerHeight - 4;
    while (terminal.options.fontSize > 4 && !fits()) terminal.options.fontSize -= 0.25;
  }
  window.addEventListener('resize', () => requestAnimationFrame(fit));

  terminal.onBell(() => {
    grid.classList.add('bell');
    setTimeout(() => grid.classList.remove('bell'), 150);
  });

  // The program's side: what the web end of the terminal core calls.
  let module = null;
  let input = [];        // bytes typed, not yet read by the program
  let waiting = null;    // wakes the program from its wait
  let timer = 0;
  let running = false;
  let wrote = false;     // the run showed the worksheet
  let breakEnded = false;
  let locks = 0;
  let out = [], err = [];

  function wake() {
    if (!waiting) return;
    clearTimeout(timer);
    const resume = waiting;
    waiting = null;
    resume();
  }

  const page = {
    write(bytes) {
      wrote = true;
      terminal.write(bytes);
    },
    pending: () => input.length > 0,
    wait(timeoutMs, resume) {
      waiting = resume;
      if (timeoutMs >= 0) timer = setTimeout(wake, timeoutMs);
    },
    read(capacity) {
      const bytes = [];
      while (input.length > 0 && bytes.length < capacity) bytes.push(input.shift());
      return bytes;
    },
    locks: () => locks,
    // The program reads the link itself, and says which language it speaks.
    query: () => window.location.search,
    languages: () => (navigator.languages || [navigator.language || '']).join(','),
    language(code) {
      document.documentElement.lang = code;
    },
    leave(ctrlBreak) {
      breakEnded = ctrlBreak !== 0;
    },
  };

  function send(data) {
    if (!running) return;
    for (const byte of typeof data === 'string' ? encoder.encode(data) : data) input.push(byte);
    wake();
  }
  terminal.onData(send);
  terminal.onBinary((data) => send(Array.from(data, (c) => c.charCodeAt(0))));

  // CapsLock, NumLock and ScrollLock as the PC keeps them.
  document.addEventListener('keydown', (event) => {
    if (!event.getModifierState) return;
    locks = (event.getModifierState('CapsLock') ? 0x40 : 0) | (event.getModifierState('NumLock') ? 0x20 : 0) |
            (event.getModifierState('ScrollLock') ? 0x10 : 0);
  }, true);

  for (const [name, sequence] of buttons) {
    const button = document.createElement('button');
    button.type = 'button';
    [button.textContent, button.title] = texts.keys[name];
    button.setAttribute('aria-label', texts.keys[name][1]);
    // The focus stays where it was, so a tablet's own keyboard does not come
    // and go.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => send(sequence));
    keys.appendChild(button);
  }

  function run() {
    running = true;
    wrote = false;
    breakEnded = false;
    input = [];
    out = [];
    err = [];
    window.tumblix.exitCode = null;
    terminal.reset();
    terminal.options.disableStdin = false;
    endBox.hidden = true;
    textBox.hidden = true;
    grid.hidden = false;
    fit();
    terminal.focus();
    module.ccall('main', 'number', [], [], { async: true }).then((code) => {
      ended(code);
    });
  }

  // Enter starts again once every key held at the end (the one that ended
  // the run among them) is up.
  const held = new Set();
  let released = false;
  function ended(code) {
    running = false;
    released = held.size === 0;
    terminal.options.disableStdin = true;
    const lines = [];
    if (wrote) {
      // The last screen stays; the run-time error's line and a Ctrl-C go
      // below it.
      lines.push(...err);
      if (breakEnded) lines.push('^C');
    } else {
      // --help, --version or a refused link: the text in place of the grid.
      grid.hidden = true;
      textBox.hidden = false;
      textBox.textContent = err.concat(out).join('\n');
    }
    lines.push(texts.stopped.replace('{code}', code));
    status.textContent = lines.join('\n');
    again.hidden = !wrote;
    endBox.hidden = false;
    window.tumblix.exitCode = code;
    fit();
  }

  again.addEventListener('click', () => { if (!running && module) run(); });
  // In the capture phase: xterm.js stops the keys it takes.
  document.addEventListener('keyup', (event) => {
    held.delete(event.code);
    released = released || held.size === 0;
  }, true);
  document.addEventListener('keydown', (event) => {
    const again = !running && released && wrote && event.key === 'Enter' && module;
    held.add(event.code);
    if (!again) return;
    // The Enter that starts the run is not its first key.
    event.preventDefault();
    event.stopPropagation();
    run();
  }, true);
  window.addEventListener('beforeunload', (event) => {
    if (!running) return;
    event.preventDefault();
    event.returnValue = '';
  });

  status.textContent = texts.loading;
  endBox.hidden = false;
  again.hidden = true;
  fit();
  const program = window.tumblixModule;
  Object.assign(program.settings, { page, onOut: (line) => out.push(line), onErr: (line) => err.push(line) });
  program.ready.then((instance) => {
    module = instance;
    run();
  });
})();
