// What a screen reader is given in place of the canvas: the worksheet's six
// rows by three columns as a table, the two equations, the indicators, an
// open menu pane as a menu, and a polite live region that says the status
// line, the highlighted cell, a prompt, a question or a message when it
// changes. All of it is read off the frame's characters and attributes, at
// the places the worksheet's screen puts them.
'use strict';
window.tumblixReader = function (aside) {
  const Columns = 80;
  let texts = null;
  let chars = null, attrs = null;
  let covered = [];  // the menu panes' boxes, [top, left, bottom, right]
  // The text at a place (1-based), trimmed, without what a pane covers.
  const text = (row, column, width) => {
    let s = '';
    for (let c = column; c < column + width; ++c) {
      if (!covered.some(([t, l, b, r]) => row >= t && row <= b && c >= l && c <= r)) {
        s += String.fromCharCode(chars[(row - 1) * Columns + c - 1]);
      }
    }
    return s.trim();
  };
  const code = (row, column) => chars[(row - 1) * Columns + column - 1];
  const attr = (row, column) => attrs[(row - 1) * Columns + column - 1];
  const make = (tag, props, parent) => {
    const element = Object.assign(document.createElement(tag), props);
    if (parent) parent.appendChild(element);
    return element;
  };

  // The table: its column letters on row 3, its row numbers at column 7,
  // each cell's value inside its box.
  const table = make('table', {}, aside);
  const head = make('tr', {}, make('thead', {}, table));
  make('td', {}, head);
  const letters = [16, 26, 36].map(() => make('th', { scope: 'col' }, head));
  const body = make('tbody', {}, table);
  const numbers = [], values = [];
  for (let r = 0; r < 6; ++r) {
    const tr = make('tr', {}, body);
    numbers.push(make('th', { scope: 'row' }, tr));
    values.push([0, 1, 2].map(() => make('td', {}, tr)));
  }
  const equations = make('ul', {}, aside);
  const equationItems = [make('li', {}, equations), make('li', {}, equations)];
  const indicators = make('ul', {}, aside);
  let menus = make('div', {}, aside);
  const live = make('div', { role: 'status' }, aside);
  live.setAttribute('aria-live', 'polite');

  const set = (element, value) => { if (element.textContent !== value) element.textContent = value; };
  const label = (element, value) => { if (element.getAttribute('aria-label') !== value) element.setAttribute('aria-label', value); };

  // The menu panes shown whole: boxes of double lines, an entry on each row
  // inside; the chosen entry is the one drawn unlike the others. A pane
  // whose bottom edge another covers is under it: what it covers is not
  // read, but its entries are not said either.
  function panes() {
    const found = [];
    covered = [];
    for (let top = 1; top <= 25; ++top) {
      for (let left = 1; left <= Columns; ++left) {
        if (code(top, left) !== 0x2554) continue;
        let right = left + 1;
        while (right <= Columns && code(top, right) === 0x2550) ++right;
        if (right > Columns || code(top, right) !== 0x2557) continue;
        let bottom = top + 1;
        while (bottom <= 25 && code(bottom, left) === 0x2551 && code(bottom, right) === 0x2551) ++bottom;
        if (bottom > 25 || code(bottom, left) !== 0x255A || code(bottom, right) !== 0x255D) continue;
        covered.push([top, left, bottom, right]);
        let under = false;
        for (let c = left + 1; c < right; ++c) under = under || code(bottom, c) !== 0x2550;
        if (under) continue;
        const entries = [];
        for (let row = top + 1; row < bottom; ++row) {
          let name = '';
          for (let c = left + 1; c < right; ++c) name += String.fromCharCode(code(row, c));
          entries.push({ name: name.trim(), attr: attr(row, left + 2) });
        }
        const counts = new Map();
        entries.forEach((e) => counts.set(e.attr, (counts.get(e.attr) || 0) + 1));
        const chosen = entries.length > 1 ? entries.filter((e) => counts.get(e.attr) === 1) : [];
        found.push({ entries, chosen: chosen.length === 1 ? chosen[0] : null });
      }
    }
    return found;
  }

  let said = {};
  function say(parts) {
    const changed = Object.keys(parts).filter((k) => parts[k] && parts[k] !== said[k]).map((k) => parts[k]);
    said = parts;
    if (changed.length) live.textContent = changed.join('\n');
  }

  return {
    language(newTexts) {
      texts = newTexts;
      label(table, texts.worksheet);
      label(equations, texts.equations);
      label(indicators, texts.indicators);
      if (chars) this.frame(chars, attrs);
    },
    frame(newChars, newAttrs) {
      chars = newChars;
      attrs = newAttrs;
      const panesShown = panes();
      const sheet = code(4, 11) === 0x2552;
      table.hidden = equations.hidden = indicators.hidden = !sheet;
      if (sheet) {
        [16, 26, 36].forEach((column, c) => set(letters[c], text(3, column, 1)));
        for (let r = 0; r < 6; ++r) {
          set(numbers[r], text(5 + 3 * r, 7, 1));
          [12, 22, 32].forEach((column, c) => set(values[r][c], text(5 + 3 * r, column, 9)));
        }
        set(equationItems[0], text(23, 1, 80));
        set(equationItems[1], text(24, 1, 80));
        const shown = [[2, 9, 9], [2, 18, 9], [2, 27, 9], [2, 36, 9], [2, 56, 24], [3, 56, 24], [4, 56, 24]]
          .map(([row, column, width]) => text(row, column, width)).filter((t) => t);
        if (Array.from(indicators.children, (li) => li.textContent).join('\n') !== shown.join('\n')) {
          indicators.replaceChildren(...shown.map((t) => make('li', { textContent: t })));
        }
      }
      // The menus are made anew only when what they hold changes.
      const menuText = JSON.stringify(panesShown);
      if (menus.dataset.shown !== menuText) {
        const fresh = make('div', {});
        fresh.dataset.shown = menuText;
        for (const pane of panesShown) {
          const menu = make('div', { role: 'menu' }, fresh);
          menu.setAttribute('aria-label', texts.menu);
          menu.setAttribute('aria-orientation', 'vertical');
          for (const entry of pane.entries) {
            // The chosen entry is the one checked, as only one can be.
            const item = make('div', { role: 'menuitemradio', textContent: entry.name }, menu);
            item.setAttribute('aria-checked', String(entry === pane.chosen));
          }
        }
        menus.replaceWith(fresh);
        menus = fresh;
      }
      // The live region: what changed of the status line, the highlighted
      // cell with its value, row 25, the chosen entry; a screen that is not
      // the worksheet is said whole.
      const chosen = panesShown.map((p) => p.chosen && p.chosen.name).filter((n) => n).pop();
      if (sheet) {
        const name = text(1, 77, 4);
        const place = /^[A-C][1-6]$/.test(name) ? values[name.charCodeAt(1) - 0x31][name.charCodeAt(0) - 0x41] : null;
        say({ status: text(1, 1, 76), cell: place ? `${name} ${place.textContent}` : '', prompt: text(25, 1, 80),
              menu: chosen || '' });
      } else {
        const rows = [];
        for (let row = 1; row <= 25; ++row) rows.push(text(row, 1, 80));
        say({ screen: rows.filter((line) => line).join('\n'), menu: chosen || '' });
      }
    },
  };
};
