-- The suite's server routines, as its Oracle database has them.
--
-- Naming: PostgreSQL has no packages. A routine SCHEMA.PACKAGE.ROUTINE is the function
-- "SCHEMA"."PACKAGE.ROUTINE" (one quoted name holding the dot, which no unquoted Oracle name can),
-- a stand-alone routine SCHEMA.ROUTINE is "SCHEMA"."ROUTINE"; names in upper case as Oracle
-- stores unquoted ones. TALQO.PKG_TALQO.SET_EMPRESA(7) is SELECT "TALQO"."PKG_TALQO.SET_EMPRESA"(7).
-- Procedures are functions returning void, so that a call takes bound parameters in a SELECT.
-- Package state lives in session settings named talqo.<package>.<variable> (lower case); like
-- Oracle's package state it belongs to the session, but a setting made inside a transaction that
-- is rolled back goes back with it.
--
-- The routines run with their owner's rights where Oracle's would (reading the suite's tables),
-- with a fixed search_path; those that work on the session's own per-session tables run with the
-- caller's.

CREATE SCHEMA IF NOT EXISTS "TALQO";
CREATE SCHEMA IF NOT EXISTS "TALQO_FIS";
GRANT USAGE ON SCHEMA "TALQO", "TALQO_FIS" TO PUBLIC;

-- TALQO.SET_NLS_PARAMETERS: the suite's session settings: dates as DD/MM/YYYY, decimal comma and
-- dot for groups, month and day names in Brazilian Portuguese.
CREATE OR REPLACE FUNCTION "TALQO"."SET_NLS_PARAMETERS"() RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    PERFORM pg_catalog.set_config('talqo.nls_date_format', 'DD/MM/YYYY', false);
    PERFORM pg_catalog.set_config('talqo.nls_numeric_characters', ',.', false);
    PERFORM pg_catalog.set_config('talqo.nls_date_language', 'BRAZILIAN PORTUGUESE', false);
END
$$;

-- TALQO.PKG_TALQO.SET_EMPRESA(n): the session's current company; NULL clears it.
CREATE OR REPLACE FUNCTION "TALQO"."PKG_TALQO.SET_EMPRESA"(empresa numeric) RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    PERFORM pg_catalog.set_config('talqo.pkg_talqo.empresa', coalesce(empresa::text, ''), false);
END
$$;

-- TALQO.PKG_TALQO.GET_EMPRESA: the session's current company, NULL when none is set.
CREATE OR REPLACE FUNCTION "TALQO"."PKG_TALQO.GET_EMPRESA"() RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
RETURN nullif(current_setting('talqo.pkg_talqo.empresa', true), '')::numeric;

-- TALQO.PERMISSAO_EMPRESA(n): 1 when the session's user may work with company n, else 0 (also
-- for NULL).
CREATE OR REPLACE FUNCTION "TALQO"."PERMISSAO_EMPRESA"(empresa numeric) RETURNS numeric
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF empresa IS NULL THEN
        RETURN 0;
    END IF;
    RETURN CASE WHEN EXISTS (SELECT FROM "TALQO"."USUARIO_EMPRESA"
                             WHERE "USUARIO" = upper(CAST(session_user AS text)) AND "CODIGO_EMPRESA" = empresa)
                THEN 1 ELSE 0 END;
END
$$;
GRANT EXECUTE ON FUNCTION "TALQO"."PERMISSAO_EMPRESA"(numeric) TO PUBLIC;

-- TALQO.PKG_ERRO.MENSAGEM_ERRO(raw): the user's message for a server error text. The first
-- ORA-nnnnn code in it decides: an application error (20000-20999) shows its own text, up to the
-- next line that starts with a code (the call stack); other codes the message of
-- "TALQO"."MENSAGEM_ERRO"; a code not listed there, or text without a code, comes back as it is.
CREATE OR REPLACE FUNCTION "TALQO"."PKG_ERRO.MENSAGEM_ERRO"(raw text) RETURNS text
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    code_match text[];
    code integer;
    rest text;
    shown text;
BEGIN
    IF raw IS NULL OR raw = '' THEN
        RETURN NULL;
    END IF;
    code_match := regexp_match(raw, 'ORA-([0-9]{5})');
    IF code_match IS NULL THEN
        RETURN raw;
    END IF;
    code := code_match[1]::integer;
    IF code BETWEEN 20000 AND 20999 THEN
        rest := substr(raw, strpos(raw, 'ORA-' || code_match[1]) + 9);
        IF starts_with(rest, ':') THEN
            rest := substr(rest, 2);
        END IF;
        rest := regexp_replace(rest, '[\r\n]+\s*ORA-[0-9]{5}.*$', '', 's');
        rest := btrim(rest, E' \t\n\r\f\v');
        RETURN CASE WHEN rest = '' THEN raw ELSE rest END;
    END IF;
    SELECT "MENSAGEM" INTO shown FROM "TALQO"."MENSAGEM_ERRO" WHERE "CODIGO_ERRO" = code;
    RETURN coalesce(shown, raw);
END
$$;
GRANT EXECUTE ON FUNCTION "TALQO"."PKG_ERRO.MENSAGEM_ERRO"(text) TO PUBLIC;

-- TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA(empresa, data, chave, especie,
-- documento, descricao): notes one inconsistency of the posting under way (session state).
CREATE OR REPLACE FUNCTION "TALQO_FIS"."PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA"(
    empresa numeric, data timestamp, chave numeric, especie text, documento text, descricao text)
RETURNS void LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    PERFORM pg_catalog.set_config('talqo.pkg_contabilizacao_online.inconsistencias',
        (coalesce(nullif(current_setting('talqo.pkg_contabilizacao_online.inconsistencias', true), '')::jsonb, '[]'::jsonb)
         || jsonb_build_array(jsonb_build_object(
                'empresa', empresa, 'data', data, 'chave', chave, 'especie', nullif(especie, ''),
                'documento', nullif(documento, ''), 'descricao', nullif(descricao, ''))))::text,
        false);
END
$$;

-- TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.FINALIZA: ends the posting; with inconsistencies noted it
-- fails with ORA-20100 and their count.
CREATE OR REPLACE FUNCTION "TALQO_FIS"."PKG_CONTABILIZACAO_ONLINE.FINALIZA"() RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    n integer := coalesce(jsonb_array_length(nullif(current_setting('talqo.pkg_contabilizacao_online.inconsistencias', true), '')::jsonb), 0);
BEGIN
    IF n > 0 THEN
        RAISE EXCEPTION USING ERRCODE = 'O2100',
            MESSAGE = format('CTB_ONLINE - Contabilização on-line não realizada: %s inconsistência(s) encontrada(s).', n);
    END IF;
END
$$;

-- TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA: the inconsistencies noted, in
-- order, as the rows of the session's TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO (replacing what
-- was there), numbered from 1 in SEQUENCIA.
CREATE OR REPLACE FUNCTION "TALQO_FIS"."PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"() RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    DELETE FROM pg_temp."TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO";
    INSERT INTO pg_temp."TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO"
        ("CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO", "SEQUENCIA")
    SELECT (e ->> 'empresa')::numeric, (e ->> 'data')::timestamp, (e ->> 'chave')::numeric,
           e ->> 'especie', e ->> 'documento', e ->> 'descricao', n
    FROM jsonb_array_elements(coalesce(nullif(current_setting('talqo.pkg_contabilizacao_online.inconsistencias', true), '')::jsonb, '[]'::jsonb))
         WITH ORDINALITY AS x(e, n)
    ORDER BY n;
END
$$;

-- TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA: forgets the inconsistencies noted.
CREATE OR REPLACE FUNCTION "TALQO_FIS"."PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"() RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    PERFORM pg_catalog.set_config('talqo.pkg_contabilizacao_online.inconsistencias', '', false);
END
$$;
