// The teacher's tools beside the worksheet: the lesson on the screen as a
// link (window.tumblix.lesson() gives its query string) with a Copy button
// and its QR code, and Print of the answer sheet or of the practice sheet.
// Both ask the program, which may be waiting for a key meanwhile.
'use strict';
(function () {
  const byId = (id) => document.getElementById(id);
  const tools = byId('tools'), linkButton = byId('lesson-link'), printButton = byId('print');
  const practice = byId('practice'), lesson = byId('lesson'), address = byId('lesson-address');
  const copyButton = byId('lesson-copy'), said = byId('lesson-said'), qr = byId('lesson-qr');
  const qrSaid = byId('lesson-qr-said'), stops = byId('stops'), sheet = byId('sheet');
  // The single file carries no QR library; the site loads it at the first
  // press of Lesson link, not before.
  const site = !window.tumblixWasm;
  let qrLibrary = null;
  let module = null;

  let texts = null;
  function language() {
    const code = document.documentElement.lang;
    texts = (window.tumblixTexts[code] || window.tumblixTexts.en).tools;
    tools.setAttribute('aria-label', texts.label);
    linkButton.textContent = byId('lesson-title').textContent = texts.lessonLink;
    printButton.textContent = texts.print;
    byId('practice-choice').lastChild.textContent = texts.practice;
    copyButton.textContent = texts.copy;
    qr.setAttribute('aria-label', texts.qr);
    byId('stops-title').textContent = texts.sheetStops;
    for (const button of document.querySelectorAll('dialog .close')) button.textContent = texts.close;
    // The tools' width changes the grid's room: the page fits it again.
    window.dispatchEvent(new Event('resize'));
  }
  language();
  // The page changes its language when the program names the run's.
  new MutationObserver(language).observe(document.documentElement, { attributes: true, attributeFilter: ['lang'] });

  // Until the program is there, the tools have nothing to ask.
  for (const button of [linkButton, printButton]) button.disabled = true;
  const text = (pointer) => module.UTF8ToString(pointer);
  if (window.tumblixModule) {
    window.tumblixModule.ready.then((instance) => {
      module = instance;
      for (const button of [linkButton, printButton]) button.disabled = false;
    }, () => {});
  }

  // A dialog takes the focus and gives it back where it was; keys and
  // pastes inside it are its own, not the program's (the page's listeners
  // are on the document, so the window sees them first).
  let before = null;
  function open(dialog, focus) {
    before = document.activeElement;
    dialog.showModal();
    focus.focus();
  }
  for (const dialog of [lesson, stops]) {
    dialog.querySelector('.close').addEventListener('click', () => dialog.close());
    dialog.addEventListener('close', () => {
      if (before) before.focus();
      before = null;
    });
  }
  // The tools' own buttons take Enter and Space as buttons do.
  const own = (event) => event.target instanceof Element &&
                         (event.target.closest('dialog[open]') ||
                          (event.target.closest('#tools') && (event.key === 'Enter' || event.key === ' ')));
  for (const type of ['keydown', 'keyup', 'keypress', 'paste']) {
    window.addEventListener(type, (event) => { if (own(event)) event.stopPropagation(); }, true);
  }
  // A click on a tool leaves the focus where it was, as the key buttons do,
  // so a tablet's keyboard stays.
  for (const button of [linkButton, printButton]) button.addEventListener('mousedown', (event) => event.preventDefault());

  function link() {
    return location.href.split(/[?#]/)[0] + '?' + window.tumblix.lesson();
  }

  function drawQr(library, whole) {
    let code = null;
    // Medium error correction, or low where the link is too long for it.
    for (const level of ['M', 'L']) {
      try {
        code = library(0, level);
        code.addData(whole, 'Byte');
        code.make();
        break;
      } catch (tooLong) {
        code = null;
      }
    }
    qr.hidden = !code;
    qrSaid.hidden = !!code;
    qrSaid.textContent = code ? '' : texts.qrTooLong;
    if (!code) return;
    // Whole device pixels a module, four modules of white around; as large
    // as a phone on its side leaves room for beside the link.
    const count = code.getModuleCount(), ratio = window.devicePixelRatio || 1;
    const room = Math.max(120, Math.min(240, innerHeight - 190));
    const size = Math.max(2, Math.floor(room * ratio / (count + 8)));
    qr.width = qr.height = size * (count + 8);
    qr.style.width = qr.style.height = qr.width / ratio + 'px';
    const context = qr.getContext('2d');
    context.fillStyle = '#FFFFFF';
    context.fillRect(0, 0, qr.width, qr.height);
    context.fillStyle = '#000000';
    for (let row = 0; row < count; ++row) {
      for (let column = 0; column < count; ++column) {
        if (code.isDark(row, column)) context.fillRect((column + 4) * size, (row + 4) * size, size, size);
      }
    }
  }

  linkButton.addEventListener('click', () => {
    if (!module) return;
    const whole = link();
    address.value = whole;
    said.textContent = '';
    qr.hidden = true;
    qrSaid.hidden = true;
    open(lesson, copyButton);
    // The whole link in sight, up to a part of the window.
    address.style.height = 'auto';
    address.style.height = Math.min(address.scrollHeight + 4, innerHeight * 0.3) + 'px';
    if (!site) return;
    if (!qrLibrary) {
      qrLibrary = import('./qrcode.js').then((loaded) => {
        const library = loaded.default;
        // The link's bytes in UTF-8, whatever the address holds.
        library.stringToBytes = (s) => Array.from(new TextEncoder().encode(s));
        return library;
      });
      // Offline before its first use: the panel goes on without the code.
      qrLibrary.catch(() => { qrLibrary = null; });
    }
    qrLibrary.then((library) => { if (address.value === whole) drawQr(library, whole); }, () => {});
  });

  copyButton.addEventListener('click', () => {
    const refused = () => {
      said.textContent = texts.copyRefused;
      address.focus();
      address.select();
    };
    if (!navigator.clipboard) {
      refused();
      return;
    }
    navigator.clipboard.writeText(address.value).then(() => { said.textContent = texts.copied; }, refused);
  });

  // The sheet from the program: its text, or why Compute would stop.
  function fill() {
    if (!module) return false;
    const code = module._tumblix_sheet(practice.checked ? 1 : 0);
    const made = text(module._tumblix_sheet_text());
    sheet.textContent = made;
    byId('stops-text').textContent = code === 0 ? '' : made.trim();
    return code === 0;
  }
  // The browser's own Print prints the sheet too.
  window.addEventListener('beforeprint', fill);
  printButton.addEventListener('click', () => {
    if (fill()) window.print();
    else if (module) open(stops, stops.querySelector('.close'));
  });
})();
