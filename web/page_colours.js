// The colours of the curve: one pen colour, along it or by depth, and the
// gradient they are taken from. Every choice goes to the module as a setting
// by name, as a typed field's would, so the link follows and undo takes it
// back; the controls only ever show what the module holds.
const SinevaneColours = (function () {
  'use strict';

  const PenTo = 'pen-to';
  const PenToPrefix = PenTo + ':';

  // api: m (the module), text, withText, change, and the group's element.
  function start(api) {
    const { m, text, withText, change, group } = api;
    const setting = (name) => withText([name], (p) => text(m._PageSettingText(p)));
    const setTo = (name, value) => withText([name, value], (n, v) => m._PageTypeSetting(n, v));

    function radio(name, value) {
      const input = document.createElement('input');
      input.type = 'radio';
      input.name = name;
      input.value = value;
      return input;
    }

    // How the curve is coloured.
    const modes = group.querySelector('.colour-modes');
    const modeInputs = [['pen', 'one pen colour'], ['along', 'along the curve'], ['depth', 'by depth']].map(
      ([value, words]) => {
        const label = document.createElement('label');
        const input = radio('colors', value);
        const name = document.createElement('span');
        name.textContent = words;
        label.append(input, name);
        modes.appendChild(label);
        return input;
      });

    // The gradients, each a strip of its own bands, named for a reader.
    const picker = group.querySelector('.gradients');
    function option(value, words, title) {
      const label = document.createElement('label');
      label.className = 'gradient';
      label.dataset.gradient = value;
      if (title) label.title = title;
      const input = radio('gradient', value);
      const strip = document.createElement('canvas');
      strip.height = 1;
      strip.setAttribute('aria-hidden', 'true');
      const name = document.createElement('span');
      name.textContent = words;
      label.append(input, strip, name);
      picker.appendChild(label);
      return { input, strip };
    }
    const named = [];
    for (let i = 0; i < m._PageGradientCount(); ++i) {
      const name = text(m._PageGradientName(i));
      named.push({ index: i, ...option(name, name, text(m._PageGradientWords(i))) });
    }
    const penTo = option(PenTo, 'pen colour to');
    const second = document.createElement('input');
    second.type = 'color';
    second.className = 'pen-to-colour';
    second.setAttribute('aria-label', 'the colour the pen colour runs to');
    penTo.input.parentElement.after(second);

    function paint(strip, colourOf, bands) {
      strip.width = bands;
      const image = new ImageData(bands, 1);
      for (let band = 0; band < bands; ++band) {
        const c = colourOf(band) >>> 0;
        image.data.set([c >>> 16 & 0xFF, c >>> 8 & 0xFF, c & 0xFF, 0xFF], band * 4);
      }
      strip.getContext('2d').putImageData(image, 0, 0);
    }

    // The strips show the bands the figure is cut into; the last one runs
    // from the pen colour, so it is painted again when either changes.
    let painted = '';
    function show() {
      const mode = setting('colors');
      modeInputs.forEach((r) => { r.checked = r.value === mode; });
      const gradient = setting('gradient');
      const isPenTo = gradient.startsWith(PenToPrefix);
      named.forEach((o) => { o.input.checked = o.input.value === gradient; });
      penTo.input.checked = isPenTo;
      if (isPenTo) second.value = '#' + gradient.slice(PenToPrefix.length).toLowerCase();
      const bands = Math.min(Math.max(Number(setting('bands')) || m._PageMinBands(), m._PageMinBands()),
        m._PageMaxBands());
      const secondColour = parseInt(second.value.slice(1), 16);
      const key = [bands, m._PageColour() >>> 0, secondColour].join(' ');
      if (key === painted) return;
      painted = key;
      named.forEach((o) => paint(o.strip, (band) => m._PageGradientColour(o.index, band, bands), bands));
      paint(penTo.strip, (band) => m._PagePenToColour(secondColour, band, bands), bands);
    }

    // A gradient picked while the curve wears the pen's one colour would
    // change nothing to see: the curve takes it along its length, in the
    // same step to undo.
    function pick(value) {
      change(() => {
        m._PageBeginChange();
        setTo('gradient', value);
        if (setting('colors') === 'pen') setTo('colors', 'along');
        m._PageEndChange();
      });
    }
    modeInputs.forEach((r) => r.addEventListener('change', () => change(() => setTo('colors', r.value))));
    named.forEach((o) => o.input.addEventListener('change', () => pick(o.input.value)));
    const penToValue = () => PenToPrefix + second.value.slice(1).toUpperCase();
    penTo.input.addEventListener('change', () => pick(penToValue()));
    second.addEventListener('input', () => pick(penToValue()));

    second.value = '#000000';
    return Object.freeze({ show });
  }

  return Object.freeze({ start });
})();
