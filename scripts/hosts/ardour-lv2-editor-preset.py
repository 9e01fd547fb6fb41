"""Write an LV2 preset bundle that sets Tamborix's channels to a kit's samples by path.

Usage: ardour-lv2-editor-preset.py KIT.txt BUNDLE_DIR LABEL PATHS_KIT.txt
The preset's state holds each channel's sample path (file URIs, which hosts read as
atom:Path) and its name, the file's as a kit file gives it (8 characters at most, "~"
marking a cut), and nothing else, so every
control keeps its default; PATHS_KIT.txt gets the
same kit without its values, for tbx-snapshot to draw what the editor must show.
"""
import os
import pathlib
import shlex
import sys

PLUGIN = 'urn:korvane:tamborix'


def kit_samples(kit):
    """(channel, absolute path) of every line of a kit file."""
    folder = os.path.dirname(os.path.abspath(kit))
    for line in open(kit, encoding='utf-8'):
        words = shlex.split(line, comments=True)
        if len(words) >= 2:
            yield int(words[0]), os.path.join(folder, words[1])


def literal(text):
    """A Turtle string literal."""
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


def label_of(path):
    name = pathlib.Path(path).stem
    return name if len(name) <= 8 else name[:7] + '~'


def main(kit, bundle, label, paths_kit):
    samples = list(kit_samples(kit))
    os.makedirs(bundle, exist_ok=True)
    preset = f'{PLUGIN}#preset-{label}'
    prefixes = ('@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n'
                '@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n'
                '@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n'
                '@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n')
    with open(os.path.join(bundle, 'manifest.ttl'), 'w', encoding='utf-8') as out:
        out.write(prefixes + f'<{preset}>\n    a pset:Preset ;\n    lv2:appliesTo <{PLUGIN}> ;\n'
                  f'    rdfs:seeAlso <{label}.ttl> .\n')
    lines = ' ;\n'.join(f'        <{PLUGIN}#sample_{channel}> <{pathlib.Path(path).as_uri()}> ;\n'
                        f'        <{PLUGIN}#name_{channel}> {literal(label_of(path))}'
                        for channel, path in samples)
    with open(os.path.join(bundle, f'{label}.ttl'), 'w', encoding='utf-8') as out:
        out.write(prefixes + f'<{preset}>\n    a pset:Preset ;\n    lv2:appliesTo <{PLUGIN}> ;\n'
                  f'    rdfs:label "{label}" ;\n    state:state [\n{lines}\n    ] .\n')
    with open(paths_kit, 'w', encoding='utf-8') as out:
        out.writelines(f'{channel} "{path}"\n' for channel, path in samples)


if __name__ == '__main__':
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
