-- Per-session tables and password-protected roles, as the suite's Oracle database has them.

-- Per-session tables (Oracle's global temporary tables). The suite's schema creates each one as an
-- ordinary, always empty table under its own name ("TALQO_FIS"."INCONSISTENCIA_CONTABILIZACAO"),
-- the shape to copy, and lists it here; at connect, create_session_tables() gives the session its
-- own temporary copy named "SCHEMA.TABLE" (pg_temp."TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO"),
-- which is where statements on the table read and write.
CREATE TABLE IF NOT EXISTS talqo_ora.session_table (
    schema_name text NOT NULL,
    table_name  text NOT NULL,
    PRIMARY KEY (schema_name, table_name)
);
GRANT SELECT ON talqo_ora.session_table TO PUBLIC;

-- The session's own copies of the per-session tables, with their indexes and defaults; run at
-- connect (again: nothing happens for the tables it already has).
CREATE OR REPLACE FUNCTION talqo_ora.create_session_tables() RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY INVOKER AS $$
DECLARE
    t record;
BEGIN
    FOR t IN SELECT schema_name, table_name FROM talqo_ora.session_table ORDER BY 1, 2 LOOP
        EXECUTE format('CREATE TEMPORARY TABLE IF NOT EXISTS %I (LIKE %I.%I INCLUDING DEFAULTS INCLUDING INDEXES INCLUDING CONSTRAINTS)',
                       t.schema_name || '.' || t.table_name, t.schema_name, t.table_name);
        -- The copy belongs to the login; after SET ROLE the session works as the suite's role,
        -- which must reach it too. No other session can reach a temporary table at all.
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON pg_temp.%I TO PUBLIC',
                       t.schema_name || '.' || t.table_name);
    END LOOP;
END
$$;

-- Password-protected roles (CREATE ROLE r IDENTIFIED BY "..."; SET ROLE r IDENTIFIED BY "...").
-- The password is kept only as PBKDF2-HMAC-SHA256 of a random 16-byte salt, the same scheme and
-- iteration count as the embedded database; the table is readable by its owner alone.
CREATE TABLE IF NOT EXISTS talqo_ora.role_password (
    role_name  text PRIMARY KEY,
    salt       bytea NOT NULL,
    digest     bytea NOT NULL,
    iterations integer NOT NULL
);
REVOKE ALL ON talqo_ora.role_password FROM PUBLIC;

-- Who may enable a role: a user name, or PUBLIC for every user (GRANT r TO PUBLIC).
CREATE TABLE IF NOT EXISTS talqo_ora.role_grant (
    role_name text NOT NULL,
    grantee   text NOT NULL,
    PRIMARY KEY (role_name, grantee)
);
REVOKE ALL ON talqo_ora.role_grant FROM PUBLIC;

-- A bit string as hexadecimal digits (four bits a digit).
CREATE OR REPLACE FUNCTION talqo_ora.to_hex_bits(b bit varying) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
RETURN (SELECT string_agg(to_hex(substring(b FROM i FOR 4)::bit(4)::integer), '' ORDER BY i)
        FROM generate_series(1, length(b), 4) AS i);

-- PBKDF2 (RFC 8018) with HMAC-SHA256, one block of 32 bytes: what PasswordHash::digest gives.
-- The inner and outer key blocks are hashed once, so each round costs two SHA-256 of short input.
CREATE OR REPLACE FUNCTION talqo_ora.pbkdf2_sha256(password text, salt bytea, iterations integer)
RETURNS bytea LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    key bytea := convert_to(password, 'UTF8');
    k bytea;
    inner_pad bytea;
    outer_pad bytea;
    u bytea;
    t bit(256);
BEGIN
    k := CASE WHEN length(key) > 64 THEN sha256(key) ELSE key END;
    k := k || decode(repeat('00', 64 - length(k)), 'hex');
    inner_pad := decode(lpad(talqo_ora.to_hex_bits(('x' || encode(k, 'hex'))::bit(512) # repeat('00110110', 64)::bit(512)), 128, '0'), 'hex');
    outer_pad := decode(lpad(talqo_ora.to_hex_bits(('x' || encode(k, 'hex'))::bit(512) # repeat('01011100', 64)::bit(512)), 128, '0'), 'hex');
    u := sha256(outer_pad || sha256(inner_pad || salt || '\x00000001'::bytea));
    t := ('x' || encode(u, 'hex'))::bit(256);
    FOR i IN 2 .. iterations LOOP
        u := sha256(outer_pad || sha256(inner_pad || u));
        t := t # ('x' || encode(u, 'hex'))::bit(256);
    END LOOP;
    RETURN decode(lpad(talqo_ora.to_hex_bits(t), 64, '0'), 'hex');
END
$$;

-- CREATE ROLE r IDENTIFIED BY "password": the role (without login) and its salted hash. For the
-- installer only (no EXECUTE for PUBLIC).
CREATE OR REPLACE FUNCTION talqo_ora.create_role(role_name text, password text) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY INVOKER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    salt bytea := substring(sha256(convert_to(gen_random_uuid()::text || gen_random_uuid()::text || clock_timestamp()::text, 'UTF8')) FROM 1 FOR 16);
BEGIN
    IF password IS NULL OR password = '' THEN
        RAISE EXCEPTION USING ERRCODE = 'O0988', MESSAGE = 'missing or invalid password(s)';
    END IF;
    IF EXISTS (SELECT FROM pg_roles WHERE rolname = role_name) THEN
        RAISE EXCEPTION USING ERRCODE = 'O1921', MESSAGE = format('role name ''%s'' conflicts with another user or role name', role_name);
    END IF;
    EXECUTE format('CREATE ROLE %I NOLOGIN NOINHERIT', role_name);
    INSERT INTO talqo_ora.role_password (role_name, salt, digest, iterations)
    VALUES (role_name, salt, talqo_ora.pbkdf2_sha256(password, salt, 20000), 20000);
END
$$;
REVOKE EXECUTE ON FUNCTION talqo_ora.create_role(text, text) FROM PUBLIC;

-- GRANT r TO grantee (a user name or PUBLIC): who may enable the role with its password.
CREATE OR REPLACE FUNCTION talqo_ora.grant_role(role_name text, grantee text) RETURNS void
LANGUAGE sql VOLATILE SECURITY INVOKER
BEGIN ATOMIC
    INSERT INTO talqo_ora.role_grant (role_name, grantee) VALUES (role_name, grantee) ON CONFLICT DO NOTHING;
END;
REVOKE EXECUTE ON FUNCTION talqo_ora.grant_role(text, text) FROM PUBLIC;

-- The check behind SET ROLE r IDENTIFIED BY "password", run with its owner's rights (the owner
-- holds the role WITH ADMIN OPTION, or is the installing superuser): the role must be granted to
-- the session's user or PUBLIC (else ORA-01924) and the password must match (else ORA-01979).
-- Then the session's user is made a member of the role for this transaction; the caller sets the
-- role and ends the membership in the same transaction (set_role). Returns whether it granted
-- (false: the user was a member already and keeps that).
CREATE OR REPLACE FUNCTION talqo_ora.role_password_check(role_name text, password text) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    r record;
BEGIN
    SELECT p.salt, p.digest, p.iterations INTO r
    FROM talqo_ora.role_password p
    WHERE p.role_name = role_password_check.role_name
      AND EXISTS (SELECT FROM talqo_ora.role_grant g
                  WHERE g.role_name = p.role_name AND g.grantee IN (session_user, 'PUBLIC'))
      AND EXISTS (SELECT FROM pg_roles WHERE rolname = p.role_name);
    IF NOT FOUND THEN
        RAISE EXCEPTION USING ERRCODE = 'O1924', MESSAGE = format('role ''%s'' not granted or does not exist', role_name);
    END IF;
    IF password IS NULL OR password = ''
       OR talqo_ora.pbkdf2_sha256(password, r.salt, r.iterations) <> r.digest THEN
        RAISE EXCEPTION USING ERRCODE = 'O1979', MESSAGE = format('missing or invalid password for role ''%s''', role_name);
    END IF;
    IF pg_has_role(session_user, role_name, 'MEMBER') THEN
        RETURN false;
    END IF;
    EXECUTE format('GRANT %I TO %I', role_name, session_user);
    RETURN true;
END
$$;
GRANT EXECUTE ON FUNCTION talqo_ora.role_password_check(text, text) TO PUBLIC;

-- Ends the membership that role_password_check gave the session's user (only of a password
-- role: no other membership can be touched through it).
CREATE OR REPLACE FUNCTION talqo_ora.role_membership_end(role_name text) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF EXISTS (SELECT FROM talqo_ora.role_password p WHERE p.role_name = role_membership_end.role_name) THEN
        EXECUTE format('REVOKE %I FROM %I', role_name, session_user);
    END IF;
END
$$;
GRANT EXECUTE ON FUNCTION talqo_ora.role_membership_end(text) TO PUBLIC;

-- SET ROLE r IDENTIFIED BY "password". PostgreSQL refuses SET ROLE inside a security-definer
-- function, so this one runs with the caller's rights: the definer check makes the user a member,
-- the role is set for the session, and the membership ends again, all in one transaction, so that
-- no other session ever sees the user as a member.
-- (No SET clause here: every name is qualified, and the role must outlive the call.)
CREATE OR REPLACE FUNCTION talqo_ora.set_role(role_name text, password text) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY INVOKER AS $$
DECLARE
    granted boolean;
BEGIN
    granted := talqo_ora.role_password_check(role_name, password);
    PERFORM pg_catalog.set_config('role', role_name, false);
    IF granted THEN
        PERFORM talqo_ora.role_membership_end(role_name);
    END IF;
END
$$;
GRANT EXECUTE ON FUNCTION talqo_ora.set_role(text, text) TO PUBLIC;
