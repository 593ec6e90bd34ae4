#!/usr/bin/env python3
# Checks the package manifests of the firmware library against what their
# registries take: the ESP-IDF component manager's idf_component.yml (and
# the ESP-IDF branch of CMakeLists.txt), the Arduino library's
# library.properties and its flat layout, PlatformIO's library.json and the
# Zephyr module's zephyr/module.yml with its CMakeLists.txt and Kconfig.
# Beside each format's own fields, all of them build the same sources, give
# the same version (that of vfontx.h's revision keyword) and the same URL.
#
#   check_packages.py FIRMWARE_DIR idf|arduino|platformio|zephyr|across
#
# checks one format's files, or (across) what they say to one another. Prints each fault as FILE: FIELD: what is wrong, and fails when there is one.
#
# $Header: firmware/tests/packaging/check_packages.py 2.1 $
# $Revision: 2.1 $
import fnmatch
import json
import os
import re
import sys

import yaml

SEMVER = re.compile(r"^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)"
                    r"(-[0-9A-Za-z-]+(\.[0-9A-Za-z-]+)*)?(\+[0-9A-Za-z-]+(\.[0-9A-Za-z-]+)*)?$")
URL = re.compile(r"^https?://[A-Za-z0-9.-]+(:\d+)?(/\S*)?$")
# The project's URL, which every manifest gives (and cmake/copyright's
# Source): the one place to change when it has a public one.
REPOSITORY_URL = "https://vindrel.invalid/vindrel"
# The licence: the repository's LICENSE, the SPDX line of the library's two
# files, and the manifests that have a field for it.
LICENSE = "MIT"
SOURCE_SUFFIXES = (".c", ".cpp", ".cc", ".cxx", ".S", ".s", ".ino")

# The chips ESP-IDF builds for, which an idf_component.yml's targets name.
IDF_TARGETS = {"esp32", "esp32s2", "esp32s3", "esp32c2", "esp32c3", "esp32c5", "esp32c6",
               "esp32c61", "esp32h2", "esp32h4", "esp32p4", "linux"}
IDF_KEYS = {"version", "description", "url", "repository", "repository_info", "documentation",
            "issues", "discussion", "license", "maintainers", "tags", "targets", "dependencies",
            "files", "examples"}
ARDUINO_REQUIRED = ["name", "version", "author", "maintainer", "sentence", "paragraph",
                    "category", "url", "architectures"]
ARDUINO_OPTIONAL = ["depends", "dot_a_linkage", "includes", "precompiled", "ldflags"]
ARDUINO_CATEGORIES = {"Display", "Communication", "Signal Input/Output", "Sensors",
                      "Device Control", "Timing", "Data Storage", "Data Processing", "Other"}
PIO_KEYS = {"name", "version", "description", "keywords", "homepage", "repository", "authors",
            "license", "frameworks", "platforms", "headers", "examples", "build", "export",
            "dependencies"}
PIO_BUILD_KEYS = {"flags", "unflags", "includeDir", "srcDir", "srcFilter", "extraScript",
                  "libArchive", "libLDFMode", "libCompatMode"}
ZEPHYR_KEYS = {"name", "build", "samples", "tests", "boards", "blobs", "security",
               "package-managers", "runners"}
ZEPHYR_BUILD_KEYS = {"cmake", "kconfig", "cmake-ext", "kconfig-ext", "sysbuild-cmake",
                     "sysbuild-kconfig", "sysbuild-cmake-ext", "sysbuild-kconfig-ext",
                     "depends", "settings"}


class Checker:
    def __init__(self, root):
        self.root = root
        self.faults = []
        # What each manifest says, for the checks across them: file -> value.
        self.versions, self.urls, self.names, self.sources = {}, {}, {}, {}
        self.licenses = {}

    def fault(self, file_name, field, text):
        self.faults.append(f"{file_name}: {field}: {text}")

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def read(self, file_name):
        try:
            with open(self.path(file_name), encoding="utf-8") as file:
                return file.read()
        except (OSError, UnicodeDecodeError) as error:
            self.fault(file_name, "(file)", f"cannot be read: {error}")
            return None

    def load_yaml(self, file_name):
        text = self.read(file_name)
        if text is None:
            return None
        try:
            data = yaml.safe_load(text)
        except yaml.YAMLError as error:
            self.fault(file_name, "(file)", f"is not YAML: {error}")
            return None
        if not isinstance(data, dict):
            self.fault(file_name, "(file)", "is not a mapping of fields")
            return None
        return data

    def check_keys(self, file_name, prefix, data, allowed):
        for key in data:
            if key not in allowed:
                self.fault(file_name, prefix + str(key), "is not a field of the format")

    def check_string(self, file_name, field, value, required=True, pattern=None, limit=None):
        if value is None:
            if required:
                self.fault(file_name, field, "is missing")
            return False
        if not isinstance(value, str) or not value.strip():
            self.fault(file_name, field, f"is not a non-empty string: {value!r}")
            return False
        if pattern and not pattern.match(value):
            self.fault(file_name, field, f"is not of the form the format takes: {value!r}")
            return False
        if limit and len(value) > limit:
            self.fault(file_name, field, f"is longer than {limit} characters")
            return False
        return True

    def check_list(self, file_name, field, value, pattern=None):
        if not isinstance(value, list) or not value:
            self.fault(file_name, field, f"is not a non-empty list: {value!r}")
            return []
        for i, item in enumerate(value):
            self.check_string(file_name, f"{field}[{i}]", item, pattern=pattern)
        return [item for item in value if isinstance(item, str)]

    def check_existing(self, file_name, field, relative, base="", directory=False):
        where = os.path.normpath(os.path.join(base, relative))
        test = os.path.isdir if directory else os.path.isfile
        if where.startswith("..") or not test(self.path(where)):
            kind = "folder" if directory else "file"
            self.fault(file_name, field, f"names a {kind} that is not there: {relative}")
            return None
        return where

    # CMake: the arguments of each call of `command` in `text`, comments out.
    @staticmethod
    def cmake_calls(text, command):
        text = re.sub(r"#[^\n]*", "", text)
        return [call.split() for call in
                re.findall(r"\b" + command + r"\s*\(([^)]*)\)", text, re.IGNORECASE)]

    def check_cmake_sources(self, file_name, field, paths, base, variables):
        found = set()
        for relative in paths:
            for name, value in variables.items():
                relative = relative.replace("${" + name + "}", value)
            where = self.check_existing(file_name, field, relative, base)
            if where:
                found.add(where)
        return found

    def check_header_folder(self, file_name, field, folder):
        if folder and not os.path.isfile(self.path(folder, "vfontx.h")):
            self.fault(file_name, field, f"is a folder without vfontx.h: {folder}")

    # ESP-IDF.
    def check_idf(self):
        name = "idf_component.yml"
        data = self.load_yaml(name)
        if data is not None:
            self.check_keys(name, "", data, IDF_KEYS)
            if self.check_string(name, "version", data.get("version"),
                                 pattern=re.compile(SEMVER.pattern.rstrip("$") + r"(~\d+)?$")):
                self.versions[name] = data["version"].split("~")[0]
            self.check_string(name, "description", data.get("description"))
            for field in ("url", "repository", "documentation", "issues", "discussion"):
                if field in data and self.check_string(name, field, data[field], pattern=URL):
                    self.urls[f"{name} {field}"] = data[field]
            if "url" not in data:
                self.fault(name, "url", "is missing")
            if self.check_string(name, "license", data.get("license")):
                self.licenses[name] = data["license"]
            if "maintainers" in data:
                self.check_list(name, "maintainers", data["maintainers"])
            if "tags" in data:
                self.check_list(name, "tags", data["tags"], re.compile(r"^[A-Za-z0-9_-]+$"))
            if "targets" in data:
                for target in self.check_list(name, "targets", data["targets"]):
                    if target not in IDF_TARGETS:
                        self.fault(name, "targets", f"names no chip of ESP-IDF's: {target}")
            dependencies = data.get("dependencies", {})
            if not isinstance(dependencies, dict):
                self.fault(name, "dependencies", "is not a mapping of components to versions")
            elif "idf" in dependencies:
                self.check_string(name, "dependencies.idf", dependencies["idf"],
                                  pattern=re.compile(r"^[<>=!^~*]*\s*\d+(\.\d+){0,2}"))
            files = data.get("files", {})
            if not isinstance(files, dict) or set(files) - {"include", "exclude"}:
                self.fault(name, "files", "is not a mapping of include and exclude")
            else:
                for field, patterns in files.items():
                    self.check_list(name, f"files.{field}", patterns)
        name = "CMakeLists.txt"
        text = self.read(name)
        if text is not None:
            calls = self.cmake_calls(text, "idf_component_register")
            if len(calls) != 1:
                self.fault(name, "idf_component_register", "is not called once")
            else:
                fields, field = {}, None
                for word in calls[0]:
                    if word.isupper():
                        field = word
                        fields.setdefault(field, [])
                    elif field:
                        fields[field].append(word)
                if not fields.get("SRCS"):
                    self.fault(name, "idf_component_register SRCS", "names no source")
                self.sources[f"{name} (ESP-IDF)"] = self.check_cmake_sources(
                    name, "idf_component_register SRCS", fields.get("SRCS", []), "", {})
                if not fields.get("INCLUDE_DIRS"):
                    self.fault(name, "idf_component_register INCLUDE_DIRS", "names no folder")
                for folder in fields.get("INCLUDE_DIRS", []):
                    self.check_header_folder(name, "idf_component_register INCLUDE_DIRS",
                        self.check_existing(name, "idf_component_register INCLUDE_DIRS",
                                            folder, directory=True))
            for call in self.cmake_calls(text, "add_library"):
                self.sources[f"{name} (add_library)"] = self.check_cmake_sources(
                    name, "add_library", [word for word in call[1:] if not word.isupper()],
                    "", {})

    # Arduino.
    def check_arduino(self):
        name = "library.properties"
        text = self.read(name)
        if text is not None:
            fields = {}
            for number, line in enumerate(text.splitlines(), 1):
                if not line.strip() or line.lstrip().startswith("#"):
                    continue
                key, equals, value = line.partition("=")
                if not equals:
                    self.fault(name, f"line {number}", "is no key=value")
                elif key in fields:
                    self.fault(name, key, f"is given twice (line {number})")
                else:
                    fields[key] = value
            self.check_keys(name, "", fields, ARDUINO_REQUIRED + ARDUINO_OPTIONAL)
            for key in ARDUINO_REQUIRED:
                if key not in fields:
                    self.fault(name, key, "is missing")
                elif not fields[key].strip():
                    self.fault(name, key, "is empty")
            if self.check_string(name, "name", fields.get("name"), required=False,
                                 pattern=re.compile(r"^[A-Za-z0-9][A-Za-z0-9 _.-]*$"), limit=63):
                self.names[name] = fields["name"]
            if self.check_string(name, "version", fields.get("version"), required=False,
                                 pattern=SEMVER):
                self.versions[name] = fields["version"]
            if "category" in fields and fields["category"] not in ARDUINO_CATEGORIES:
                self.fault(name, "category", f"is none of the library categories: "
                           f"{fields['category']!r}")
            if self.check_string(name, "url", fields.get("url"), required=False, pattern=URL):
                self.urls[f"{name} url"] = fields["url"]
            architectures = fields.get("architectures", "")
            if any(not part.strip() for part in architectures.split(",")):
                self.fault(name, "architectures", f"holds an empty entry: {architectures!r}")
            if "includes" in fields:
                for header in fields["includes"].split(","):
                    self.check_existing(name, "includes", header.strip())
        # The flat layout: the sources in the root, compiled all of them and
        # those of utility/ (which this library has none of), no src/ (with
        # which the IDE would compile src/ alone); sketches in examples/ in a
        # folder of their name, the other files there left alone.
        if os.path.isdir(self.path("src")):
            self.fault(name, "(layout)", "src/ turns the flat layout into the one of src/ alone")
        if os.path.isdir(self.path("utility")):
            self.fault(name, "(layout)", "utility/ would be compiled into every sketch")
        self.sources[f"{name} (flat layout)"] = {
            entry for entry in os.listdir(self.root)
            if entry.endswith(SOURCE_SUFFIXES) and os.path.isfile(self.path(entry))}
        examples = self.path("examples")
        for entry in sorted(os.listdir(examples)) if os.path.isdir(examples) else []:
            if os.path.isdir(os.path.join(examples, entry)) and not os.path.isfile(
                    os.path.join(examples, entry, entry + ".ino")):
                self.fault(name, "(layout)", f"examples/{entry}/ holds no {entry}.ino")

    # PlatformIO.
    def check_platformio(self):
        name = "library.json"
        text = self.read(name)
        if text is None:
            return
        try:
            data = json.loads(text)
        except json.JSONDecodeError as error:
            self.fault(name, "(file)", f"is not JSON: {error}")
            return
        if not isinstance(data, dict):
            self.fault(name, "(file)", "is not an object")
            return
        self.check_keys(name, "", data, PIO_KEYS)
        if self.check_string(name, "name", data.get("name"), limit=50):
            self.names[name] = data["name"]
        if self.check_string(name, "version", data.get("version"), pattern=SEMVER, limit=20):
            self.versions[name] = data["version"]
        self.check_string(name, "description", data.get("description"), limit=255)
        keywords = data.get("keywords")
        if isinstance(keywords, str):
            keywords = [word.strip() for word in keywords.split(",")]
        self.check_list(name, "keywords", keywords, re.compile(r"^[a-z0-9][a-z0-9 ._+-]{0,49}$"))
        if "homepage" in data and self.check_string(name, "homepage", data["homepage"],
                                                    pattern=URL):
            self.urls[f"{name} homepage"] = data["homepage"]
        repository = data.get("repository")
        if not isinstance(repository, dict):
            self.fault(name, "repository", "is not an object of type and url")
        else:
            if repository.get("type") not in ("git", "hg", "svn"):
                self.fault(name, "repository.type", f"is not git, hg or svn: "
                           f"{repository.get('type')!r}")
            if self.check_string(name, "repository.url", repository.get("url"), pattern=URL):
                self.urls[f"{name} repository.url"] = repository["url"]
        authors = data.get("authors")
        if isinstance(authors, dict):
            authors = [authors]
        if not isinstance(authors, list) or not authors:
            self.fault(name, "authors", "is not a non-empty list of authors")
        else:
            for i, author in enumerate(authors):
                if not isinstance(author, dict):
                    self.fault(name, f"authors[{i}]", "is not an object")
                    continue
                self.check_string(name, f"authors[{i}].name", author.get("name"))
                if not isinstance(author.get("maintainer", False), bool):
                    self.fault(name, f"authors[{i}].maintainer", "is not true or false")
        if self.check_string(name, "license", data.get("license")):
            self.licenses[name] = data["license"]
        for field in ("frameworks", "platforms"):
            value = data.get(field)
            if value != "*" and not (isinstance(value, str) and value) and not (
                    isinstance(value, list) and value and all(isinstance(v, str) for v in value)):
                self.fault(name, field, f'is not "*" nor names: {value!r}')
        build = data.get("build", {})
        if not isinstance(build, dict):
            self.fault(name, "build", "is not an object")
            build = {}
        self.check_keys(name, "build.", build, PIO_BUILD_KEYS)
        src_dir = self.check_existing(name, "build.srcDir", build.get("srcDir", "."),
                                      directory=True)
        include_dir = self.check_existing(name, "build.includeDir", build.get("includeDir", "."),
                                          directory=True)
        headers = data.get("headers")
        headers = [headers] if isinstance(headers, str) else headers
        for header in self.check_list(name, "headers", headers):
            if include_dir is not None:
                self.check_existing(name, "headers", header, include_dir)
        if src_dir is not None and "srcFilter" in build:
            self.sources[f"{name} build.srcFilter"] = self.check_src_filter(
                name, build["srcFilter"], src_dir)
        examples = data.get("examples", [])
        if not isinstance(examples, list):
            self.fault(name, "examples", "is not a list")
            examples = []
        for i, example in enumerate(examples):
            if isinstance(example, str):
                if not any(fnmatch.fnmatch(os.path.relpath(os.path.join(d, f), self.root), example)
                           for d, _, files in os.walk(self.root) for f in files):
                    self.fault(name, f"examples[{i}]", f"matches no file: {example}")
            elif isinstance(example, dict):
                self.check_string(name, f"examples[{i}].name", example.get("name"))
                base = example.get("base")
                if self.check_string(name, f"examples[{i}].base", base):
                    if self.check_existing(name, f"examples[{i}].base", base, directory=True):
                        for file_name in self.check_list(name, f"examples[{i}].files",
                                                         example.get("files")):
                            self.check_existing(name, f"examples[{i}].files", file_name, base)
            else:
                self.fault(name, f"examples[{i}]", "is neither a pattern nor an object")
        export = data.get("export", {})
        if not isinstance(export, dict) or set(export) - {"include", "exclude"}:
            self.fault(name, "export", "is not an object of include and exclude")
        else:
            for field, patterns in export.items():
                self.check_list(name, f"export.{field}", patterns)

    # The sources a srcFilter takes from src_dir: its +<...> and -<...> in
    # order over every file, each a pattern or a folder (ending in /).
    def check_src_filter(self, name, src_filter, src_dir):
        if isinstance(src_filter, str):
            src_filter = re.findall(r"[+-]<[^>]*>", src_filter)
        if not isinstance(src_filter, list) or not src_filter:
            self.fault(name, "build.srcFilter", "is not a list of +<...> and -<...>")
            return set()
        rules = []
        for rule in src_filter:
            match = re.fullmatch(r"([+-])<([^>]*)>", rule) if isinstance(rule, str) else None
            if not match:
                self.fault(name, "build.srcFilter", f"is no +<...> nor -<...>: {rule!r}")
                continue
            rules.append((match.group(1) == "+", match.group(2)))
            if match.group(1) == "+" and not re.search(r"[*?\[]", match.group(2)):
                self.check_existing(name, "build.srcFilter", match.group(2), src_dir,
                                    directory=match.group(2).endswith("/"))
        taken = set()
        for folder, _, files in os.walk(self.path(src_dir)):
            for file_name in files:
                relative = os.path.relpath(os.path.join(folder, file_name), self.path(src_dir))
                chosen = False
                for plus, pattern in rules:
                    if (fnmatch.fnmatch(relative, pattern) or
                            relative.startswith(pattern.rstrip("/") + "/")):
                        chosen = plus
                if chosen and relative.endswith(SOURCE_SUFFIXES):
                    taken.add(os.path.normpath(os.path.join(src_dir, relative)))
        return taken

    # Zephyr.
    def check_zephyr(self):
        name = "zephyr/module.yml"
        data = self.load_yaml(name)
        if data is None:
            return
        self.check_keys(name, "", data, ZEPHYR_KEYS)
        if "name" in data and self.check_string(name, "name", data["name"],
                                                pattern=re.compile(r"^[A-Za-z0-9_-]+$")):
            self.names[name] = data["name"]
        build = data.get("build")
        if not isinstance(build, dict):
            self.fault(name, "build", "is not a mapping")
            return
        self.check_keys(name, "build.", build, ZEPHYR_BUILD_KEYS)
        symbols = set()
        if self.check_string(name, "build.kconfig", build.get("kconfig")):
            kconfig = self.check_existing(name, "build.kconfig", build["kconfig"])
            text = kconfig and self.read(kconfig)
            if text:
                symbols = set(re.findall(r"^\s*(?:menu)?config\s+(\w+)\s*\n\s*bool\b", text,
                                         re.MULTILINE))
                if not symbols:
                    self.fault(kconfig, "config", "defines no bool symbol")
        if not self.check_string(name, "build.cmake", build.get("cmake")):
            return
        cmake_dir = self.check_existing(name, "build.cmake", build["cmake"], directory=True)
        if cmake_dir is None:
            return
        cmake = os.path.join(cmake_dir, "CMakeLists.txt")
        if not self.check_existing(name, "build.cmake", cmake):
            return
        text = self.read(cmake)
        if text is None:
            return
        # The library's calls within an if() of the module's own symbol.
        guard = re.search(r"\bif\s*\(\s*CONFIG_(\w+)\s*\)(.*?)\bendif\s*\(", re.sub(
            r"#[^\n]*", "", text), re.DOTALL | re.IGNORECASE)
        if not guard or guard.group(1) not in symbols:
            self.fault(cmake, "if(CONFIG_...)", "does not guard the library by a bool symbol of "
                       f"{build.get('kconfig')}")
            body = ""
        else:
            body = guard.group(2)
        if not re.search(r"\bzephyr_library(_named)?\s*\(", body):
            self.fault(cmake, "zephyr_library", "is not called within the guard")
        variables = {"CMAKE_CURRENT_LIST_DIR": ".", "CMAKE_CURRENT_SOURCE_DIR": ".",
                     "ZEPHYR_CURRENT_MODULE_DIR": os.path.relpath(".", cmake_dir)}
        sources = [word for call in self.cmake_calls(body, "zephyr_library_sources")
                   for word in call]
        if not sources:
            self.fault(cmake, "zephyr_library_sources", "names no source within the guard")
        self.sources[cmake] = self.check_cmake_sources(cmake, "zephyr_library_sources", sources,
                                                       cmake_dir, variables)
        folders = [word for call in self.cmake_calls(body, "zephyr_include_directories")
                   for word in call]
        if not folders:
            self.fault(cmake, "zephyr_include_directories", "names no folder within the guard")
        for folder in folders:
            for variable, value in variables.items():
                folder = folder.replace("${" + variable + "}", value)
            self.check_header_folder(cmake, "zephyr_include_directories", self.check_existing(
                cmake, "zephyr_include_directories", folder, cmake_dir, directory=True))

    # Across the manifests.
    def check_across(self):
        text = self.read("vfontx.h")
        revision = re.search(r"\$Revision: (\d+)\.(\d+) \$", text or "")
        if not revision:
            self.fault("vfontx.h", "$Revision$", "is not there")
        else:
            for file_name, version in self.versions.items():
                if version.split("-")[0] != f"{revision.group(1)}.{revision.group(2)}.0":
                    self.fault(file_name, "version", f"{version} is not that of vfontx.h's "
                               f"revision {revision.group(1)}.{revision.group(2)}")
        for what, values, expect in (("url", self.urls, REPOSITORY_URL),
                                     ("name", self.names, "vfontx"),
                                     ("license", self.licenses, LICENSE)):
            wanted = expect
            for where, value in values.items():
                if value != wanted:
                    file_name, _, field = where.partition(" ")
                    self.fault(file_name, field or what, f"{value} is not {wanted}")
        if len(self.licenses) < 2:
            self.fault("idf_component.yml, library.json", "license", "is not in both")
        for file_name in ("vfontx.c", "vfontx.h"):
            if "SPDX-License-Identifier: " + LICENSE not in (self.read(file_name) or ""):
                self.fault(file_name, "SPDX-License-Identifier", f"is not {LICENSE}")
        licence = self.read(os.path.join("..", "LICENSE")) or ""
        if not licence.startswith("MIT License\n") or "the vindrel developers" not in licence:
            self.fault("../LICENSE", "(file)", "is not the MIT licence of the vindrel developers")
        copyright_file = self.read(os.path.join("..", "cmake", "copyright")) or ""
        if f"Source: {REPOSITORY_URL}\n" not in copyright_file or \
                f"License: {LICENSE}\n" not in copyright_file:
            self.fault("../cmake/copyright", "Source, License",
                       f"are not {REPOSITORY_URL} and {LICENSE}")
        wanted = self.sources.get("CMakeLists.txt (ESP-IDF)")
        for where, sources in self.sources.items():
            if wanted is not None and sources != wanted:
                file_name, _, field = where.partition(" ")
                self.fault(file_name, field.strip("()") or "sources",
                           f"builds {sorted(sources)}, not {sorted(wanted)}")


def main():
    formats = ("idf", "arduino", "platformio", "zephyr")
    if len(sys.argv) != 3 or sys.argv[2] not in formats + ("across",):
        sys.exit("usage: check_packages.py FIRMWARE_DIR idf|arduino|platformio|zephyr|across")
    checker = Checker(sys.argv[1])
    if sys.argv[2] == "across":
        # Every file read for what it says; the faults of each are its own test's.
        for chosen in formats:
            getattr(checker, "check_" + chosen)()
        checker.faults = []
        checker.check_across()
    else:
        getattr(checker, "check_" + sys.argv[2])()
    for fault in checker.faults:
        print(fault)
    return 1 if checker.faults else 0


if __name__ == "__main__":
    sys.exit(main())
