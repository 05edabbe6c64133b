// Embed mode (a link with embed=1): the figure alone, filling its frame, with
// a small link to the whole page, and messages from the page around it.
//
// The messages, sent with postMessage to the frame's window:
//   {type: 'sinevane:set', settings: {a: 3, pen: 'cube'}}
//     sets those settings over the figure shown, each read as a link's part
//     is: a part that cannot be read is left out and named in a reply
//     {type: 'sinevane:refused', refused: ['b takes a finite number, not "x"']}.
//   {type: 'sinevane:get'}
//     is answered by {type: 'sinevane:settings', link, settings}.
// Whenever the figure changes, and once when the frame is ready, the frame
// tells its parent {type: 'sinevane:changed', link, settings}, where link is
// the fragment of a link to the figure and settings its parts by name, as text.
// A message of any other form is answered by a refusal; nothing in a message
// becomes markup.
const SinevaneEmbed = (function () {
  'use strict';

  const Prefix = 'sinevane:';

  // The <iframe> that shows this figure on another page. The address is
  // written for an attribute, so that no character of it ends the attribute.
  // Served, the frame asks for the embedding address (?embed), the one the
  // server lets other pages frame.
  function code(address, fragment) {
    const url = new URL(address);
    if (url.protocol === 'http:' || url.protocol === 'https:') url.search = '?embed';
    const src = (url.href + '#' + fragment + '&embed=1').replace(/&/g, '&amp;').replace(/"/g, '&quot;')
      .replace(/</g, '&lt;').replace(/>/g, '&gt;');
    return '<iframe src="' + src + '" title="3D Sinevane figure" width="400" height="400" ' +
      'style="border: 0"></iframe>';
  }

  function partsOf(link) {
    const settings = {};
    for (const part of link.split('&')) {
      const eq = part.indexOf('=');
      if (eq > 0) settings[decodeURIComponent(part.slice(0, eq))] = decodeURIComponent(part.slice(eq + 1));
    }
    return settings;
  }

  const isPlain = (value) => value !== null && typeof value === 'object' && !Array.isArray(value) &&
    Object.getPrototypeOf(value) === Object.prototype;

  // A message's settings as a link's parts, and what cannot be one.
  function fragmentOf(settings) {
    const parts = [];
    const refused = [];
    for (const name of Object.keys(settings)) {
      const value = settings[name];
      const ok = typeof value === 'string' || typeof value === 'boolean' ||
        (typeof value === 'number' && Number.isFinite(value));
      if (!ok) {
        refused.push('the message\'s ' + JSON.stringify(name.slice(0, 40)) + ' is not a number, a text or a switch');
        continue;
      }
      const said = typeof value === 'boolean' ? (value ? '1' : '0') : String(value);
      parts.push(encodeURIComponent(name) + '=' + encodeURIComponent(said));
    }
    return { fragment: parts.join('&'), refused };
  }

  function start(api) {
    document.body.classList.add('embed');
    document.getElementById('embed-title').hidden = false;
    const open = document.getElementById('open-full');
    open.hidden = false;
    const parent = window.parent !== window ? window.parent : null;
    const report = (type, link, target, origin) => {
      if (target) target.postMessage({ type: Prefix + type, link, settings: partsOf(link) }, origin);
    };
    const reply = (event, message) => {
      if (event.source) event.source.postMessage(message, event.origin === 'null' ? '*' : event.origin);
    };
    window.addEventListener('message', (event) => {
      if (event.source === window) return;
      const data = event.data;
      if (!isPlain(data) || typeof data.type !== 'string' || !data.type.startsWith(Prefix)) {
        reply(event, { type: Prefix + 'refused', refused: ['the message is not {type: "sinevane:set", settings} ' +
          'or {type: "sinevane:get"}'] });
        return;
      }
      if (data.type === Prefix + 'get') {
        report('settings', api.link(), event.source, event.origin === 'null' ? '*' : event.origin);
        return;
      }
      if (data.type !== Prefix + 'set' || !isPlain(data.settings)) {
        reply(event, { type: Prefix + 'refused', refused: ['the message is not {type: "sinevane:set", settings} ' +
          'or {type: "sinevane:get"}'] });
        return;
      }
      const { fragment, refused } = fragmentOf(data.settings);
      const all = refused.concat(fragment ? api.set(fragment) : []);
      if (all.length > 0) reply(event, { type: Prefix + 'refused', refused: all });
    });
    let last = null;
    const hooks = {
      // The figure's settings changed: the link out follows, and the parent hears.
      changed(link) {
        const page = new URL(api.pageAddress());
        if (page.search === '?embed') page.search = ''; // the whole page, at its own address
        open.href = page.href + '#' + link;
        if (link === last) return;
        last = link;
        report('changed', link, parent, '*');
      },
    };
    return hooks;
  }

  return Object.freeze({ code, start });
})();
