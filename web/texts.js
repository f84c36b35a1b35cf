// Every text the page itself shows a person, in one table.
window.tumblixTexts = {
  title: 'Tumblix',
  loading: 'Tumblix is loading\u2026',
  stopped: 'Tumblix has stopped (exit code {code}).',
  again: 'Start again',
  keysLabel: 'Keys',
  gridLabel: 'The worksheet',
  keys: {
    left: ['\u2190', 'Left arrow'],
    up: ['\u2191', 'Up arrow'],
    down: ['\u2193', 'Down arrow'],
    right: ['\u2192', 'Right arrow'],
    home: ['Home', 'Home'],
    end: ['End', 'End'],
    pageUp: ['PgUp', 'Page up'],
    pageDown: ['PgDn', 'Page down'],
    escape: ['Esc', 'Escape'],
    f1: ['F1', 'F1, the menu'],
    enter: ['Enter', 'Enter'],
    backspace: ['\u232b', 'Backspace'],
    slash: ['/', 'Slash, the menu'],
  },
};
