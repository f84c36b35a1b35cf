// A page for the browser end's tests under node: it keeps what the program
// hands it and gives the events a test puts in. Nothing here waits.
Module.page = {
  frames: [], events: [], bells: 0, leaves: [], lockState: 0,
  frame(chars, attrs, cursor) { this.frames.push({ chars, attrs, cursor }); },
  bell() { ++this.bells; },
  wait() { throw new Error('the test page never waits'); },
  pending() { return this.events.length; },
  next() { return this.events.length ? this.events.shift() : ''; },
  locks() { return this.lockState; },
  leave(breakEnded) { this.leaves.push(breakEnded); },
};
