package net.quillmarsh.Tidewell.gamepad.loader;

import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.AclEntry;
import java.nio.file.attribute.AclEntryFlag;
import java.nio.file.attribute.AclEntryPermission;
import java.nio.file.attribute.AclEntryType;
import java.nio.file.attribute.FileTime;
import java.nio.file.attribute.PosixFilePermissions;
import java.nio.file.attribute.UserPrincipal;
import java.time.Duration;
import java.time.Instant;
import java.util.ArrayList;
import java.util.EnumSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.zip.CRC32;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * The per-user cache of the Windows way, in this JVM: its Windows rules on made-up ACLs
 * (principals equal by identity alone, names as a German Windows gives them), and its handling of
 * the files it finds, on this system's own files.
 */
class NativeCacheTest {
    /** A principal; two are equal when they are one account, whatever their names. */
    private record Principal(String getName, String account) implements UserPrincipal {
        @Override
        public boolean equals(Object other) {
            return other instanceof Principal && ((Principal) other).account.equals(account);
        }

        @Override
        public int hashCode() {
            return account.hashCode();
        }
    }

    private static final Principal ME = new Principal("PC\\spieler", "S-1-5-21-1-2-3-1001");
    private static final Principal OTHER = new Principal("PC\\gast", "S-1-5-21-1-2-3-1002");
    private static final Principal SYSTEM = new Principal("NT-AUTORITÄT\\SYSTEM", "S-1-5-18");
    private static final Principal ADMINISTRATORS = new Principal("VORDEFINIERT\\Administratoren", "S-1-5-32-544");
    private static final Principal INSTALLER = new Principal("NT SERVICE\\TrustedInstaller",
            "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464");
    private static final Principal USERS = new Principal("VORDEFINIERT\\Benutzer", "S-1-5-32-545");
    private static final Principal EVERYONE = new Principal("Jeder", "S-1-1-0");
    private static final Principal CREATOR_OWNER = new Principal("ERSTELLER-BESITZER", "S-1-3-0");
    /** Another user's account under a name that reads like the system's. */
    private static final Principal IMPOSTOR = new Principal("NT-AUTORITÄT\\SYSTEM", "S-1-5-21-1-2-3-1003");
    private static final Map<String, Principal> PRINCIPALS = Map.of(
            "me", ME, "other", OTHER, "system", SYSTEM, "administrators", ADMINISTRATORS,
            "users", USERS, "everyone", EVERYONE, "installer", INSTALLER, "impostor", IMPOSTOR);
    private static final Path SYSTEM_DIRECTORY = Path.of("C:\\Windows\\System32");

    @TempDir
    Path temporary;

    /** Rules over one path whose owner and entries are given, on a Windows whose System32 is as it comes. */
    private static NativeCache.AclRules rules(Principal owner, List<AclEntry> entries) {
        return rules(owner, entries, INSTALLER, system32());
    }

    /**
     * Rules over one path whose owner and entries are given, beside the system directory's
     * (none when SYSTEM_OWNER is null).
     */
    private static NativeCache.AclRules rules(Principal owner, List<AclEntry> entries,
            Principal systemOwner, List<AclEntry> systemEntries) {
        return new NativeCache.AclRules(new NativeCache.Acls() {
            @Override
            public UserPrincipal owner(Path path) {
                return path.equals(SYSTEM_DIRECTORY) ? systemOwner : owner;
            }

            @Override
            public List<AclEntry> acl(Path path) {
                return path.equals(SYSTEM_DIRECTORY) ? systemEntries : entries;
            }

            @Override
            public UserPrincipal me() {
                return ME;
            }

            @Override
            public Path systemDirectory() {
                return systemOwner != null ? SYSTEM_DIRECTORY : null;
            }
        });
    }

    /**
     * System32's ACL as Windows installs it: TrustedInstaller full control; SYSTEM and
     * Administrators modify (with delete); Users read and run; full control for creator owner,
     * SYSTEM and Administrators on what is made inside only.
     */
    private static List<AclEntry> system32() {
        List<AclEntry> entries = new ArrayList<>();
        entries.add(allow(INSTALLER, AclEntryPermission.values()));
        for (Principal who : List.of(SYSTEM, ADMINISTRATORS)) {
            entries.add(allow(who, AclEntryPermission.READ_DATA, AclEntryPermission.WRITE_DATA,
                    AclEntryPermission.APPEND_DATA, AclEntryPermission.EXECUTE, AclEntryPermission.DELETE));
            entries.add(entry(AclEntryType.ALLOW, who, Set.of(AclEntryFlag.INHERIT_ONLY), AclEntryPermission.values()));
        }
        entries.add(allow(USERS, AclEntryPermission.READ_DATA, AclEntryPermission.EXECUTE));
        entries.add(entry(AclEntryType.ALLOW, CREATOR_OWNER, Set.of(AclEntryFlag.INHERIT_ONLY), AclEntryPermission.values()));
        return entries;
    }

    private static AclEntry entry(AclEntryType type, Principal who, Set<AclEntryFlag> flags, AclEntryPermission... permissions) {
        return AclEntry.newBuilder().setType(type).setPrincipal(who).setFlags(flags)
                .setPermissions(permissions.length == 0 ? EnumSet.noneOf(AclEntryPermission.class) : EnumSet.of(permissions[0], permissions))
                .build();
    }

    private static AclEntry allow(Principal who, AclEntryPermission... permissions) {
        return entry(AclEntryType.ALLOW, who, Set.of(), permissions);
    }

    /** What Windows gives a new folder in a user's profile: full control for SYSTEM, Administrators and the user. */
    private static List<AclEntry> profileDefault() {
        List<AclEntry> entries = new ArrayList<>();
        for (Principal who : List.of(SYSTEM, ADMINISTRATORS, ME)) {
            entries.add(allow(who, AclEntryPermission.values()));
        }
        return entries;
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
        // case | owner | extra entry: type, principal, flags, permission | refused with
        "the profile's default ACL, names translated | me | | ",
        "owned by the Administrators group, as an elevated administrator's are | administrators | | ",
        "owned by another user | other | | belongs to PC\\gast, not to PC\\spieler",
        "Users may write | me | ALLOW users - WRITE_DATA | is writable by VORDEFINIERT\\Benutzer",
        "Everyone may change its permissions | me | ALLOW everyone - WRITE_ACL | is writable by Jeder",
        "another user may delete it | me | ALLOW other - DELETE | is writable by PC\\gast",
        "Everyone may write what is made inside, not this | me | ALLOW everyone INHERIT_ONLY WRITE_DATA | ",
        "Everyone is denied | me | DENY everyone - WRITE_DATA | ",
        "Users may only read | me | ALLOW users - READ_DATA | ",
    })
    void theCachesOwnFilesAndDirectories(String what, String owner, String extra, String refused) {
        List<AclEntry> entries = profileDefault();
        if (extra != null) {
            String[] fields = extra.split(" ");
            Set<AclEntryFlag> flags = fields[2].equals("-") ? Set.of() : Set.of(AclEntryFlag.valueOf(fields[2]));
            entries.add(entry(AclEntryType.valueOf(fields[0]), PRINCIPALS.get(fields[1]), flags,
                    AclEntryPermission.valueOf(fields[3])));
        }
        NativeCache.AclRules rules = rules(PRINCIPALS.get(owner), entries);
        Path path = Path.of("cache");
        if (refused == null) {
            assertDoesNotThrow(() -> rules.checkOwn(path), what);
        } else {
            AccessDeniedException e = assertThrows(AccessDeniedException.class, () -> rules.checkOwn(path), what);
            assertTrue(e.getMessage().contains(refused), e.getMessage());
        }
    }

    @Test
    void aboveTheCacheOthersMayAddEntriesButNotReplaceThem() {
        // C:\Users: every user may create a folder there, not touch another's.
        List<AclEntry> users = profileDefault();
        users.add(allow(USERS, AclEntryPermission.READ_DATA, AclEntryPermission.WRITE_DATA, AclEntryPermission.APPEND_DATA));
        assertDoesNotThrow(() -> rules(SYSTEM, users).checkAncestor(Path.of("Users")));

        for (AclEntryPermission replaces : List.of(AclEntryPermission.DELETE_CHILD, AclEntryPermission.DELETE,
                AclEntryPermission.WRITE_ACL, AclEntryPermission.WRITE_OWNER)) {
            List<AclEntry> entries = profileDefault();
            entries.add(allow(USERS, replaces));
            AccessDeniedException e = assertThrows(AccessDeniedException.class,
                    () -> rules(ME, entries).checkAncestor(Path.of("AppData")), replaces.toString());
            assertTrue(e.getMessage().contains("lets VORDEFINIERT\\Benutzer rename or replace what it holds"), e.getMessage());
        }
        AccessDeniedException e = assertThrows(AccessDeniedException.class,
                () -> rules(OTHER, profileDefault()).checkAncestor(Path.of("AppData")));
        assertTrue(e.getMessage().contains("belongs to PC\\gast"), e.getMessage());
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
        // case | owner of the directory above the cache | another who may replace what it holds | System32 | refused with
        "SYSTEM's, as C:\\Users is | system | administrators | as installed | ",
        "TrustedInstaller's, as C:\\ may be | installer | system | as installed | ",
        "the Administrators group's | administrators | | as installed | ",
        "another user's, named as SYSTEM is | impostor | | as installed | belongs to NT-AUTORITÄT\\SYSTEM, not to PC\\spieler",
        "SYSTEM's, another user named as SYSTEM may replace | system | impostor | as installed | lets NT-AUTORITÄT\\SYSTEM rename",
        "the Users group's, which may only read System32 | users | | as installed | belongs to VORDEFINIERT\\Benutzer",
        "the Users group's, where Users may replace System32's files | users | | Users may delete | ",
        "SYSTEM's, System32 unreadable | system | | unknown | could not be read, so no one but this user is trusted",
        "this user's, System32 unreadable | me | | unknown | ",
    })
    void othersAreTrustedWhenTheyMayReplaceTheSystemsOwnLibraries(String what, String owner, String writer,
            String system, String refused) {
        List<AclEntry> entries = new ArrayList<>();
        entries.add(allow(PRINCIPALS.get(owner), AclEntryPermission.values()));
        entries.add(allow(ME, AclEntryPermission.values()));
        if (writer != null) {
            entries.add(allow(PRINCIPALS.get(writer), AclEntryPermission.DELETE_CHILD));
        }
        List<AclEntry> system32 = system32();
        if (system.equals("Users may delete")) {
            system32.add(allow(USERS, AclEntryPermission.DELETE));
        }
        NativeCache.AclRules rules = rules(PRINCIPALS.get(owner), entries,
                system.equals("unknown") ? null : INSTALLER, system32);
        Path path = Path.of("Users");
        if (refused == null) {
            assertDoesNotThrow(() -> rules.checkAncestor(path), what);
            assertDoesNotThrow(() -> rules.checkLink(path), what);
        } else {
            AccessDeniedException e = assertThrows(AccessDeniedException.class, () -> rules.checkAncestor(path), what);
            assertTrue(e.getMessage().contains(refused), e.getMessage());
        }
    }

    /** A jar folder of made-up "libraries" (plain bytes), with their recorded hashes. */
    private PackagedNatives folder() throws IOException {
        Path jar = Files.createDirectories(temporary.resolve("jar/native/test-target"));
        StringBuilder hashes = new StringBuilder();
        StringBuilder crcs = new StringBuilder();
        for (String name : List.of("a.dll", "b.dll")) {
            byte[] content = ("the content of " + name).getBytes(StandardCharsets.US_ASCII);
            Files.write(jar.resolve(name), content);
            hashes.append(PackagedNatives.sha256(content)).append("  ").append(name).append('\n');
            CRC32 crc = new CRC32();
            crc.update(content);
            crcs.append(String.format("%08x  %s%n", crc.getValue(), name));
        }
        Files.writeString(jar.resolve(PackagedNatives.INDEX_FILE), "a.dll\nb.dll\n");
        Files.writeString(jar.resolve(PackagedNatives.HASHES_FILE), hashes);
        Files.writeString(jar.resolve(PackagedNatives.CRCS_FILE), crcs);
        URLClassLoader loader = new URLClassLoader(new URL[] {temporary.resolve("jar").toUri().toURL()}, null);
        return PackagedNatives.open(loader, "test-target");
    }

    private NativeCache cache(Path root) {
        return new NativeCache(root, new NativeCache.PosixRules());
    }

    @Test
    void aCachedFileThatIsALinkOrThatOthersMayWriteIsRefused() throws Exception {
        PackagedNatives natives = folder();
        Path root = temporary.resolve("cache");
        List<Path> files = cache(root).provide(natives);

        Path elsewhere = Files.write(temporary.resolve("elsewhere.dll"), Files.readAllBytes(files.get(1)));
        Files.delete(files.get(1));
        Files.createSymbolicLink(files.get(1), elsewhere);
        AccessDeniedException link = assertThrows(AccessDeniedException.class, () -> cache(root).provide(natives));
        assertTrue(link.getMessage().contains("a link or not a plain file"), link.getMessage());

        Files.delete(files.get(1));
        cache(root).provide(natives);
        Files.setPosixFilePermissions(files.get(1), PosixFilePermissions.fromString("rw-rw-rw-"));
        IOException open = assertThrows(IOException.class, () -> cache(root).provide(natives));
        assertTrue(open.getMessage().contains("may be written by others"), open.getMessage());
    }

    @Test
    void partFilesAKilledJvmLeftAreRemovedAndFreshOnesKept() throws Exception {
        PackagedNatives natives = folder();
        Path root = temporary.resolve("cache");
        Path directory = cache(root).provide(natives).get(0).getParent();
        Path stale = Files.writeString(directory.resolve("a.dll.123.part"), "half");
        Files.setLastModifiedTime(stale, FileTime.from(Instant.now().minus(Duration.ofHours(1))));
        Path fresh = Files.writeString(directory.resolve("b.dll.456.part"), "being written");

        cache(root).provide(natives);
        assertFalse(Files.exists(stale), "a part file an hour old is gone");
        assertTrue(Files.exists(fresh), "another JVM may be writing this one now");
    }

    @Test
    void aCacheBelowADirectoryOthersMayWriteIsRefused() throws Exception {
        PackagedNatives natives = folder();
        Path open = Files.createDirectories(temporary.resolve("open"));
        Files.setPosixFilePermissions(open, PosixFilePermissions.fromString("rwxrwxrwx"));
        IOException e = assertThrows(IOException.class, () -> cache(open.resolve("cache")).provide(natives));
        assertTrue(e.getMessage().contains(open + ": may be written by others and is not sticky"), e.getMessage());
        assertEquals(List.of(), Files.list(open).toList());
    }
}
