// The grid on one canvas: 80 x 25 cells of whole device pixels, each
// painted from its character and PC attribute byte only when it changed.
// Lines, blocks and shades are drawn as rectangles on the cell's pixels, so
// they join at every size; letters come from the system's monospace font.
'use strict';
window.tumblixDraw = function (canvas) {
  const Columns = 80, Rows = 25, Cells = Columns * Rows;
  // The PC's sixteen colours, in the order of the attribute's bits.
  const colours = ['#000000', '#0000AA', '#00AA00', '#00AAAA', '#AA0000', '#AA00AA', '#AA5500', '#AAAAAA',
                   '#555555', '#5555FF', '#55FF55', '#55FFFF', '#FF5555', '#FF55FF', '#FFFF55', '#FFFFFF'];
  // Each line character's four arms, up, right, down and left: 0 none,
  // 1 single, 2 double.
  const lines = new Map();
  const table = (first, arms) => arms.split(' ').forEach((a, i) => { if (a !== '-') lines.set(first + i, a); });
  table(0x2500, '0101 - 1010');
  table(0x250C, '0110 - - - 0011 - - - 1100 - - - 1001 - - - 1110 - - - - - - - 1011 - - - - - - - 0111 - - - ' +
                '- - - - 1101 - - - - - - - 1111');
  table(0x2550, '0202 2020 0210 0120 0220 0012 0021 0022 1200 2100 2200 1002 2001 2002 1210 2120 2220 1012 ' +
                '2021 2022 0212 0121 0222 1202 2101 2202 1212 2121 2222');
  // The blocks as the parts of the cell they fill (left, top, right, bottom
  // in halves), the shades as how many of each four dots are lit.
  const blocks = new Map([[0x2580, [0, 0, 2, 1]], [0x2584, [0, 1, 2, 2]], [0x2588, [0, 0, 2, 2]],
                          [0x258C, [0, 0, 1, 2]], [0x2590, [1, 0, 2, 2]]]);
  const shades = new Map([[0x2591, 1], [0x2592, 2], [0x2593, 3]]);

  const context = canvas.getContext('2d', { alpha: false });
  let width = 0, height = 0;  // a cell, in device pixels
  // Until the program's first frame, the PC's blank screen: spaces, light
  // grey on black.
  const chars = new Uint16Array(Cells).fill(0x20), attrs = new Uint8Array(Cells).fill(0x07);
  let cursor = { row: 1, column: 1, shape: 'normal', visible: false };
  let blinkOn = true, cursorOn = true;
  const patterns = new Map();

  function fill(colour, x, y, w, h) {
    context.fillStyle = colour;
    context.fillRect(x, y, w, h);
  }

  // A line character: each arm a rectangle from the cell's middle to its
  // edge, the two strokes of a double arm stopping at the strokes of the arms
  // across it, so corners and crossings close as the PC's did.
  function drawLines(arms, colour, x, y) {
    const a = Array.from(arms, Number);
    const stroke = Math.max(1, Math.round(width / 9));
    const gap = 2 * stroke;  // from the middle to each stroke of a double line
    const half = Math.floor(stroke / 2);
    const cx = Math.floor(width / 2), cy = Math.floor(height / 2);
    // The stroke at offset across the arm's way, from start (measured from
    // the middle towards the arm's end) to the cell's edge.
    const arm = (k, offset, start) => {
      if (k === 1) fill(colour, x + cx + start - half, y + cy + offset - half, width - cx - start + half, stroke);
      else if (k === 3) fill(colour, x, y + cy + offset - half, cx - start - half + stroke, stroke);
      else if (k === 2) fill(colour, x + cx + offset - half, y + cy + start - half, stroke, height - cy - start + half);
      else fill(colour, x + cx + offset - half, y, stroke, cy - start - half + stroke);
    };
    for (let k = 0; k < 4; ++k) {
      if (!a[k]) continue;
      const left = (k + 3) % 4, right = (k + 1) % 4, opposite = (k + 2) % 4;
      if (a[k] === 1) {
        // Through a double line across, it crosses it or stops at its near
        // stroke; at a corner with one, it reaches the far stroke.
        const across = (a[left] === 2) + (a[right] === 2);
        arm(k, 0, a[opposite] || !across ? 0 : across === 2 ? gap : -gap);
        continue;
      }
      // The two strokes, each on the side of one arm across it (up and left
      // are the negative sides).
      for (const [side, other] of [[left, right], [right, left]]) {
        let start = 0;
        if (a[side]) start = a[side] === 2 ? gap : 0;
        else if (!a[opposite]) start = a[other] === 2 ? -gap : 0;
        arm(k, side === 0 || side === 3 ? -gap : gap, start);
      }
    }
  }

  // A shade: dots of the foreground on a grid of the whole canvas, so that
  // shaded cells side by side make one even surface.
  function shade(lit, fg, bg) {
    const key = `${lit}${fg}${bg}${width}`;
    if (patterns.has(key)) return patterns.get(key);
    const dot = Math.max(1, Math.round(width / 8));
    const tile = document.createElement('canvas');
    tile.width = tile.height = 2 * dot;
    const t = tile.getContext('2d');
    t.fillStyle = bg;
    t.fillRect(0, 0, 2 * dot, 2 * dot);
    t.fillStyle = fg;
    [[0, 0], [dot, dot], [dot, 0], [0, dot]].slice(0, lit).forEach(([px, py]) => t.fillRect(px, py, dot, dot));
    const pattern = context.createPattern(tile, 'repeat');
    patterns.set(key, pattern);
    return pattern;
  }

  function paintCell(i) {
    const x = (i % Columns) * width, y = Math.floor(i / Columns) * height;
    const attr = attrs[i], code = chars[i];
    const bg = colours[(attr >> 4) & 7];
    const fg = colours[attr & 15];
    const shown = blinkOn || !(attr & 0x80);
    const lit = shown && shades.get(code);
    if (lit) {
      context.fillStyle = shade(lit, fg, bg);
      context.fillRect(x, y, width, height);
    } else {
      fill(bg, x, y, width, height);
    }
    if (shown && !lit && code !== 0x20 && code !== 0) {
      if (lines.has(code)) {
        drawLines(lines.get(code), fg, x, y);
      } else if (blocks.has(code)) {
        const [l, t, r, b] = blocks.get(code);
        const hw = Math.floor(width / 2), hh = Math.floor(height / 2);
        const edge = (n, whole, halfway) => (n === 0 ? 0 : n === 1 ? halfway : whole);
        fill(fg, x + edge(l, width, hw), y + edge(t, height, hh), edge(r, width, hw) - edge(l, width, hw),
             edge(b, height, hh) - edge(t, height, hh));
      } else {
        // Squeezed to the cell's width; the font's size keeps it inside its height.
        context.fillStyle = fg;
        context.fillText(String.fromCharCode(code), x + width / 2, y + height / 2, width);
      }
    }
    const c = cursor;
    if (c.visible && cursorOn && i === (c.row - 1) * Columns + c.column - 1) {
      // As the PC's: two scan lines at the bottom, the lower half for
      // insert, the whole cell for a block.
      const tall = c.shape === 'block' ? height : c.shape === 'insert' ? Math.ceil(height / 2)
                                                                       : Math.max(2, Math.round(height / 8));
      fill(fg, x, y + height - tall, width, tall);
    }
  }

  // A cell that shows only black.
  function blank(i) {
    return (chars[i] === 0x20 || chars[i] === 0) && (attrs[i] & 0x70) === 0;
  }

  function at(c) {
    return (c.row - 1) * Columns + c.column - 1;
  }

  const self = {
    Columns, Rows,
    // The size of a cell in device pixels: the canvas is made to fit it.
    size(w, h) {
      if (w === width && h === height) return;
      width = w;
      height = h;
      canvas.width = Columns * w;
      canvas.height = Rows * h;
      context.font = `${Math.max(4, Math.min(Math.floor(h * 0.85), Math.floor(w / 0.6)))}px monospace`;
      context.textAlign = 'center';
      context.textBaseline = 'middle';
      patterns.clear();
      // The canvas is black once resized: only the cells that show more are painted.
      for (let i = 0; i < Cells; ++i) if (!blank(i) || i === at(cursor)) paintCell(i);
    },
    cell: () => [width, height],
    // A new frame: only the cells that differ are painted.
    frame(newChars, newAttrs, newCursor) {
      const old = cursor;
      for (let i = 0; i < Cells; ++i) {
        if (newChars[i] === chars[i] && newAttrs[i] === attrs[i]) continue;
        chars[i] = newChars[i];
        attrs[i] = newAttrs[i];
        paintCell(i);
      }
      cursor = Object.assign({}, newCursor);
      if (old.visible && (at(old) !== at(cursor) || !cursor.visible || old.shape !== cursor.shape)) paintCell(at(old));
      cursorOn = true;
      if (cursor.visible) paintCell(at(cursor));
    },
    // The two blinks: the blinking characters, and the cursor.
    blink() {
      blinkOn = !blinkOn;
      for (let i = 0; i < Cells; ++i) if (attrs[i] & 0x80) paintCell(i);
    },
    blinkCursor() {
      cursorOn = !cursorOn;
      if (cursor.visible) paintCell(at(cursor));
    },
    chars: () => chars,
    attrs: () => attrs,
    cursor: () => Object.assign({}, cursor),
  };
  return self;
};
