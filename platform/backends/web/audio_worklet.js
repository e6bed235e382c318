// The speakers of the web page: samples of the game's ticks arrive from the page in chunks and
// are played from a short queue, kept between a cushion (against a late tick) and a longest
// length (what comes when it is full is dropped: the game ran ahead of the device). An empty
// queue is refilled with the cushion of silence first. The device never asks the game for sound.
class GruboSpeakers extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const perTick = options.processorOptions.rate / 70;
    this.cushion = Math.round(perTick * 3);
    this.longest = Math.round(perTick * 8);
    this.chunks = [];
    this.queued = 0;
    this.offset = 0;
    // What was played, told to the page now and then: samples, and the loudest of them.
    this.played = 0;
    this.peak = 0;
    this.untilReport = options.processorOptions.rate / 4;
    this.port.onmessage = (e) => {
      const chunk = e.data;
      if (this.queued > this.longest) return;
      if (this.queued === 0) {
        this.chunks.push(new Int16Array(this.cushion));
        this.queued += this.cushion;
      }
      this.chunks.push(chunk);
      this.queued += chunk.length;
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let i = 0;
    while (i < out.length && this.chunks.length) {
      const chunk = this.chunks[0];
      const n = Math.min(out.length - i, chunk.length - this.offset);
      for (let k = 0; k < n; ++k) {
        const v = chunk[this.offset + k];
        out[i + k] = v / 32768;
        if (Math.abs(v) > this.peak) this.peak = Math.abs(v);
      }
      this.played += n;
      i += n;
      this.offset += n;
      this.queued -= n;
      if (this.offset === chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    out.fill(0, i);
    this.untilReport -= out.length;
    if (this.untilReport <= 0) {
      this.untilReport += sampleRate / 4;
      this.port.postMessage({ played: this.played, peak: this.peak });
    }
    for (let c = 1; c < outputs[0].length; ++c) outputs[0][c].set(out);
    return true;
  }
}

registerProcessor('grubo-speakers', GruboSpeakers);
